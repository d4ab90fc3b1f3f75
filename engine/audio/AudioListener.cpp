#include "engine/audio/AudioListener.h"

#include "engine/binding/Binder.h"
#include "engine/core/Runtime.h"

namespace engine {

void AudioListener::bind(Binder<AudioListener>& b) { b.method("set_enabled", &AudioListener::set_enabled); }

void AudioListener::set_enabled(bool enabled) {
    const bool before = this->enabled();
    Component::set_enabled(enabled);
    if (this->enabled() == before) return;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string path = object().path();
    trace.emit("listener", {{"path", path}, {"enabled", this->enabled()}});
}

}  // namespace engine
