#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Runtime;
class SceneObject;
template <class T>
class Binder;
}  // namespace engine

// A ring of road segments laid end to end along +z under the vehicle: a
// segment the vehicle has left behind leaps ahead by the ring's length, and
// one more than the ring's length ahead (the vehicle was put back at its
// spawn pose) comes back by whole lengths.
class RoadPooling : public engine::Component {
    ENGINE_COMPONENT(RoadPooling, engine::Component)
public:
    // The length of the whole ring: the designer lays the segments out to cover it exactly.
    static constexpr float ring_length = 241.4f;

    static void bind(engine::Binder<RoadPooling>& b);

    static RoadPooling* Instance(engine::Runtime& runtime);

    engine::Ref<engine::SceneObject> player;
    std::vector<engine::Ref<engine::SceneObject>> road;
    float distance = 1.0f;

    // The segments are the scene's own: there is nothing to prepare.
    void Initializing();
    void AnimateObjects();

    void update() override;
};
