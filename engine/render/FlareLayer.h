#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// Sits on a camera's object: while enabled, that camera draws the lens
// flares of the lights it sees.
class FlareLayer : public Component {
    ENGINE_COMPONENT(FlareLayer, Component)
public:
    static void bind(Binder<FlareLayer>& b);

protected:
    // Switching it is recorded as {"event":"flare_layer","path":…,"enabled":…};
    // the state given by the content is not.
    std::string_view enabled_event() const noexcept override { return "flare_layer"; }
};

}  // namespace engine
