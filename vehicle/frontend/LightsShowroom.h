#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"

namespace engine {
struct Material;
template <class T>
class Binder;
}  // namespace engine

// The showroom's slowly drifting colours: every three seconds a new random
// target, which the glowing material, its light into the scene and the
// showroom's lights approach a little each frame.
class LightsShowroom : public engine::Component {
    ENGINE_COMPONENT(LightsShowroom, engine::Component)
public:
    static constexpr float changePeriod = 3.0f;

    static void bind(engine::Binder<LightsShowroom>& b);

    const engine::Material* illuminMaterial = nullptr;
    engine::Ref<engine::SceneObject> lightsMain;
    std::vector<engine::Ref<engine::Light>> parentLights;
    // The target of the drift; ChangeColors picks a new one.
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;

    void ChangeColors();

    void start() override;
    void update() override;

private:
    void Collect(const engine::SceneObject& object);
};
