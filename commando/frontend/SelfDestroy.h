#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// Removes its object, with everything below it, one second of game time
// after it starts: for short-lived notices and effects.
class SelfDestroy : public engine::Component {
    ENGINE_COMPONENT(SelfDestroy, engine::Component)
public:
    static void bind(engine::Binder<SelfDestroy>& b);
    void start() override;

private:
    engine::Routine Remove();
};
