#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// Plays one named clip at a time, each for its length in game time:
//     - Animation: { clips: [exit, idle], lengths: [0.3], default_clip: idle }
// A clip without a length lasts one second. Nothing ticks: whether a clip
// still plays is worked out from when it started. Calls are recorded as
// {"event":"anim","path":…,"clip":…,"call":"play"|"cross_fade"|"stop"}.
class Animation : public Component {
    ENGINE_COMPONENT(Animation, Component)
public:
    static constexpr float default_length = 1.0f;

    static void bind(Binder<Animation>& b);

    // Starts `clip` from its beginning, ending any other; false, with a
    // warning, when there is no such clip or the player is inactive.
    bool play(std::string_view clip);
    // Headless there is nothing to blend: the clip takes over at once, as
    // with play.
    bool cross_fade(std::string_view clip, float fade_seconds);
    void stop();

    bool is_playing() const noexcept;
    bool is_playing(std::string_view clip) const noexcept;
    const std::vector<std::string>& clips() const noexcept { return clips_; }
    // Seconds: default_length for a clip the content gives no length, 0 for
    // a clip it does not have.
    float length(std::string_view clip) const noexcept;

    void awake() override;
    // The default clip plays each time the component comes alive, and an
    // inactive or disabled player plays nothing.
    void on_enable() override;
    void on_disable() override;

private:
    // Index of `clip` in clips_, or -1.
    int find(std::string_view clip) const noexcept;
    float length_at(int index) const noexcept;
    bool begin(std::string_view clip, std::string_view call);
    void record(std::string_view clip, std::string_view call) const;

    std::vector<std::string> clips_;
    std::vector<float> lengths_;
    std::string default_clip_;
    bool play_automatically_ = true;
    int playing_ = -1;
    double started_at_ = 0.0;
};

}  // namespace engine
