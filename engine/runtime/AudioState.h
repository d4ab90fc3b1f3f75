#pragma once

namespace engine {

class Trace;

// Audio state of the whole game: the global listener volume that scales
// every source (0 mutes everything).
class AudioState {
public:
    explicit AudioState(const Trace& trace) : trace_(trace) {}

    float listener_volume() const noexcept { return listener_volume_; }
    void set_listener_volume(float volume);

private:
    const Trace& trace_;
    float listener_volume_ = 1.0f;
};

}  // namespace engine
