#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Binder;
class SceneObject;
}  // namespace engine

// The horn button: tells the player's vehicle to sound its horn. The vehicle
// is the one set, else the object tagged "Player", looked up once.
class ButtonSiren : public engine::Component {
    ENGINE_COMPONENT(ButtonSiren, engine::Component)
public:
    static void bind(engine::Binder<ButtonSiren>& b);

    engine::Ref<engine::SceneObject> playerCar;

    void Horn();
};
