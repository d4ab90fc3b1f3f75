#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// Makes the player's steering follow the stored scheme when a scene starts,
// with the very messages a steering button sends at the moment of choice:
// "EnableAccelerometer" for tilt steering, "DisableAccelerometer" for the
// keypad and for a stored value that names no scheme, as on-screen keys
// work on every device. Sits on the player object or anywhere in a scene
// that has one; it starts after the other components, so the player has
// settled its defaults by then.
class ApplyControllerType : public engine::Component {
    ENGINE_COMPONENT(ApplyControllerType, engine::Component)
public:
    static void bind(engine::Binder<ApplyControllerType>& b);

    void start() override;
};
