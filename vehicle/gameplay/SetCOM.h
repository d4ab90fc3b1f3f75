#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Binder;
class SceneObject;
}  // namespace engine

// Puts the centre of mass of the rigid body on its object at the marker
// `COM`, a child of that object: the body's centre is in the object's
// unscaled frame, so the marker's local position is scaled by the object's
// own scale.
class SetCOM : public engine::Component {
    ENGINE_COMPONENT(SetCOM, engine::Component)
public:
    static void bind(engine::Binder<SetCOM>& b);

    engine::Ref<engine::SceneObject> COM;

    void start() override;
};
