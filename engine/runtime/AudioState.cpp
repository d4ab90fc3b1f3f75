/*
 * Clamps the listener volume before comparing it, so asking for 1.5 while it is 1 records nothing.
 */
#include "engine/runtime/AudioState.h"

#include <algorithm>

#include "engine/trace/Trace.h"

namespace engine {

void AudioState::set_listener_volume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == listener_volume_) return;
    listener_volume_ = volume;
    trace_.emit("listener_volume", {{"value", static_cast<double>(volume)}});
}

}  // namespace engine
