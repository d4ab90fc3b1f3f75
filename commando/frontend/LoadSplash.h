#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// The first scene's only logic: after a short pause it clears the ad switch
// and moves on to the commando main menu.
class LoadSplash : public engine::Component {
    ENGINE_COMPONENT(LoadSplash, engine::Component)
public:
    static void bind(engine::Binder<LoadSplash>& b);
    void start() override;

private:
    engine::Routine Sequence();
};
