#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// Plays named clips, each for its length in game time:
//     - Animation: { clips: [exit, idle], lengths: [0.3], default_clip: idle }
// A clip without a length lasts one second. Nothing ticks: whether a clip
// still plays is worked out from when it started. Calls are recorded as
// {"event":"anim","path":…,"clip":…,"call":"play"|"stop"}, and cross-fades
// as {…,"call":"cross_fade","fade":seconds}.
class Animation : public Component {
    ENGINE_COMPONENT(Animation, Component)
public:
    static constexpr float default_length = 1.0f;

    static void bind(Binder<Animation>& b);

    // Starts `clip` from its beginning, ending any other; false, with a
    // warning, when there is no such clip or the player is inactive.
    bool play(std::string_view clip);
    // Starts `clip` while the clip playing now fades out over `fade_seconds`
    // (at once for 0 or less): until then both play. A clip that is already
    // playing carries on from where it is, as game code cross-fades to the
    // clip it wants every frame.
    bool cross_fade(std::string_view clip, float fade_seconds);
    void stop();

    bool is_playing() const noexcept;
    bool is_playing(std::string_view clip) const noexcept;
    const std::vector<std::string>& clips() const noexcept { return clips_; }
    // The clip that plays when the component comes alive; empty for none.
    const std::string& default_clip() const noexcept { return default_clip_; }
    // Seconds: default_length for a clip the content gives no length, 0 for
    // a clip it does not have.
    float length(std::string_view clip) const noexcept;
    // What content sets, for an Animation made in code before it comes
    // alive (awake checks the two lists against each other).
    void set_clips(std::initializer_list<std::string_view> clips, std::initializer_list<float> lengths);
    void set_default_clip(std::string_view clip, bool play_automatically);

    void awake() override;
    // The default clip plays each time the component comes alive, and an
    // inactive or disabled player plays nothing.
    void on_enable() override;
    void on_disable() override;

private:
    // Index of `clip` in clips_, or -1.
    int find(std::string_view clip) const noexcept;
    float length_at(int index) const noexcept;
    // Whether the clip at `index` started at `since` plays at the current time.
    bool runs(int index, double since) const noexcept;
    // Whether the clip being faded out still plays.
    bool fading_plays() const noexcept;
    // Index of `clip`, or -1 after a warning naming `call` when there is no
    // such clip or the player is inactive.
    int playable(std::string_view clip, std::string_view call) const;
    void record(std::string_view clip, std::string_view call) const;
    void record_fade(std::string_view clip, float fade_seconds) const;

    std::vector<std::string> clips_;
    std::vector<float> lengths_;
    std::string default_clip_;
    bool play_automatically_ = true;
    int playing_ = -1;
    double started_at_ = 0.0;
    // The clip a cross-fade is taking over from, until the fade ends.
    int fading_ = -1;
    double fading_started_at_ = 0.0;
    double fade_ends_at_ = 0.0;
};

}  // namespace engine
