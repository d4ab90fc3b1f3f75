/*
 * Offers the listener to content under the name set_enabled, a method the class inherits rather
 * than declares itself.
 */
#include "engine/audio/AudioListener.h"

#include "engine/binding/Binder.h"

namespace engine {

void AudioListener::bind(Binder<AudioListener>& b) {
    b.purpose("Where the player hears from; switched off and on by the sound setting");
    b.method("set_enabled", &AudioListener::set_enabled, "lets the player hear the scene or silences it");
}

}  // namespace engine
