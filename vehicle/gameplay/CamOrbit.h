#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "vehicle/gameplay/CameraOrbitSettings.h"

namespace engine {
template <class T>
class Binder;
}

// An orbit camera the player turns round `target` with the look axes and
// zooms with a slider (or the pinch, for the frame it lasts: the slider's
// value is written back every frame). Pitch and distance are limited, yaw is
// not.
class CamOrbit : public engine::Component {
    ENGINE_COMPONENT(CamOrbit, engine::Component)
public:
    static void bind(engine::Binder<CamOrbit>& b);

    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::Slider> ZoomSlider;
    CameraOrbitSettings orbitSettings;
    engine::Transform* m_transform = nullptr;
    float m_orbitX = 0.0f;
    float m_orbitY = 0.0f;
    float m_orbitDistance = 0.0f;

    void InitializeMouseOrbit();
    void DoMouseOrbit();

    void on_enable() override;
    void update() override;
    void late_update() override;
};
