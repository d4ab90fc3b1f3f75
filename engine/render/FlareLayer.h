#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// Sits on a camera's object: while enabled, that camera draws the lens
// flares of the lights it sees. The player sees flares come and go, so
// set_enabled is recorded as {"event":"flare_layer","path":…,"enabled":…};
// the state given by the content is not.
class FlareLayer : public Component {
public:
    static void bind(Binder<FlareLayer>& b);

    void set_enabled(bool enabled);
};

}  // namespace engine
