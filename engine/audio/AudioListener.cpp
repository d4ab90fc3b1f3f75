/*
 * Exposes set_enabled by name, so that an event list can call it.
 */
#include "engine/audio/AudioListener.h"

#include "engine/binding/Binder.h"

namespace engine {

void AudioListener::bind(Binder<AudioListener>& b) { b.method("set_enabled", &AudioListener::set_enabled); }

}  // namespace engine
