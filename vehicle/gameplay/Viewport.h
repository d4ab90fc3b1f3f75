#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {
template <class T>
class Binder;
}

// A marker on the gameplay canvas that sits over the player's vehicle: each
// frame, after everything has moved, it takes the vehicle's point on the main
// camera's view and places itself there on a canvas whose origin is its
// centre. A vehicle behind the camera is placed where the projection puts
// it; without a vehicle the marker stays where it is.
class Viewport : public engine::Component {
    ENGINE_COMPONENT(Viewport, engine::Component)
public:
    static void bind(engine::Binder<Viewport>& b);
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::RectTransform> wsRT;

    void start() override;
    void late_update() override;
};
