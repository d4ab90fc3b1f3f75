#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;
struct AudioClip;

// Plays a clip, for the clip's length in game time unless it loops. Nothing
// ticks: whether it still plays is worked out from when it started, less
// the time spent paused. What the player hears is recorded as
// {"event":"audio","path":…,"call":"play"|"pause"|"un_pause"|"stop"|"one_shot","clip":…}
// and {"event":"audio","path":…,"call":"mute"|"volume","value":…}.
//
// A source with play_on_awake plays each time it becomes enabled (on entering
// the scene, and again on reactivation); disabling or deactivating a source
// silences it without a "stop" event, as the deactivation is already recorded.
class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource, Component)
public:
    static void bind(Binder<AudioSource>& b);

    const AudioClip* clip() const noexcept { return clip_; }
    // A new clip stops the one playing.
    void set_clip(const AudioClip* clip);
    // Whether it plays each time it becomes enabled.
    bool play_on_awake() const noexcept { return play_on_awake_; }
    void set_play_on_awake(bool play) noexcept { play_on_awake_ = play; }
    bool loop() const noexcept { return loop_; }
    void set_loop(bool loop) noexcept { loop_ = loop; }
    bool mute() const noexcept { return mute_; }
    void set_mute(bool mute);
    // Always within 0..1, even when the content says otherwise.
    float volume() const noexcept;
    void set_volume(float volume);

    // From the start of the clip; a warning when there is no clip.
    void play();
    void pause();
    void un_pause();
    void stop();
    // Plays `clip` over whatever plays, without changing this source's state.
    void play_one_shot(const AudioClip* clip);

    // False while paused and once a clip that does not loop has run its length.
    bool is_playing() const noexcept;
    // Seconds into the clip: where a paused clip rests, 0 when nothing plays.
    double time() const noexcept;

    void on_enable() override;
    void on_disable() override;

private:
    enum class State { stopped, playing, paused };

    double position() const noexcept;
    void record(const char* call, const AudioClip* clip) const;

    const AudioClip* clip_ = nullptr;
    bool play_on_awake_ = false;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    State state_ = State::stopped;
    // Game time at which the clip would have started had it never paused.
    double started_at_ = 0.0;
    double paused_position_ = 0.0;
};

}  // namespace engine
