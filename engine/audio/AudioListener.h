#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// Where the player hears from; the game switches it off and on with the
// sound setting. Its loudness for every source is runtime().audio().
class AudioListener : public Component {
    ENGINE_COMPONENT(AudioListener, Component)
public:
    static void bind(Binder<AudioListener>& b);

protected:
    // Switching it is recorded as {"event":"listener","path":…,"enabled":…};
    // the state given by the content is not.
    std::string_view enabled_event() const noexcept override { return "listener"; }
};

}  // namespace engine
