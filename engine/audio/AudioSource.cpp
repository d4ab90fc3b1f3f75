/*
 * Works out playback from the game clock: play() stores a start time, pause() the position
 * reached, and un_pause() shifts the start time so that clock minus start is that position again.
 * is_playing() and time() compare the position with the clip's length, so state_ can still say
 * playing after a clip has run out. Playback calls that take effect and changes of mute or volume
 * go to the trace while it is listening.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void AudioSource::bind(Binder<AudioSource>& b) {
    b.purpose("Plays a clip, for the clip's length in game time unless it loops");
    b.field("clip", &AudioSource::clip_, "the sound played");
    b.field("play_on_awake", &AudioSource::play_on_awake_, "whether it plays each time it becomes enabled");
    b.field("loop", &AudioSource::loop_, "whether the clip starts over when it ends");
    b.field("mute", &AudioSource::mute_, "whether it plays silently");
    b.field("volume", &AudioSource::volume_, "the loudness, 0 to 1");
    b.method("play", &AudioSource::play, "plays the clip from its start");
    b.method("pause", &AudioSource::pause, "holds the clip where it is");
    b.method("un_pause", &AudioSource::un_pause, "plays on from where the clip was paused");
    b.method("stop", &AudioSource::stop, "stops the clip; the next play starts it over");
    b.method("set_mute", &AudioSource::set_mute, "silences the source or lets it be heard");
    b.method("set_volume", &AudioSource::set_volume, "sets the loudness, clamped to 0 to 1");
}

void AudioSource::on_enable() {
    if (play_on_awake_ && clip_ != nullptr) play();
}

// Forgets a paused position too: after re-enabling, un_pause() does nothing and play() starts the
// clip over.
void AudioSource::on_disable() { state_ = State::stopped; }

void AudioSource::set_clip(const AudioClip* clip) {
    if (clip == clip_) return;
    // Stops before the swap so that the "stop" event names the old clip.
    stop();
    clip_ = clip;
}

// The binding lets content write volume_ directly, past the clamp in set_volume(), so reading
// clamps again.
float AudioSource::volume() const noexcept { return std::clamp(volume_, 0.0f, 1.0f); }

void AudioSource::set_mute(bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("audio", {{"path", path}, {"call", std::string_view("mute")}, {"value", mute_}});
}

void AudioSource::set_volume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Compared after clamping: at volume 1, a request for 1.5 changes and records nothing.
    if (volume == volume_) return;
    volume_ = volume;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("audio",
               {{"path", path}, {"call", std::string_view("volume")}, {"value", static_cast<double>(volume_)}});
}

void AudioSource::play() {
    if (clip_ == nullptr) {
        log().warning(describe() + ": play without a clip");
        return;
    }
    if (!is_active_and_enabled()) {
        log().warning(describe() + ": cannot play while inactive or disabled");
        return;
    }
    // Playing or paused, the clip restarts from 0, with no "stop" event in between.
    state_ = State::playing;
    started_at_ = runtime().time().time();
    record("play", clip_);
}

void AudioSource::pause() {
    // A clip that has run its length no longer counts as playing and cannot be paused.
    if (!is_playing()) return;
    paused_position_ = position();
    state_ = State::paused;
    record("pause", clip_);
}

void AudioSource::un_pause() {
    if (state_ != State::paused) return;
    // Started at 10 and paused at 13, the position is 3; resuming at 20 sets the start to 17, so
    // at 21 the position is 4.
    started_at_ = runtime().time().time() - paused_position_;
    state_ = State::playing;
    record("un_pause", clip_);
}

void AudioSource::stop() {
    // Worked out before state_ changes, as is_playing() reads it. A clip that has already run out
    // gives no "stop" event.
    const bool audible = is_playing() || state_ == State::paused;
    state_ = State::stopped;
    if (audible) record("stop", clip_);
}

void AudioSource::play_one_shot(const AudioClip* clip) {
    if (clip == nullptr) {
        log().warning(describe() + ": play_one_shot without a clip");
        return;
    }
    if (!is_active_and_enabled()) {
        log().warning(describe() + ": cannot play a one-shot while inactive or disabled");
        return;
    }
    record("one_shot", clip);
}

// Not limited to the clip's length: it keeps growing for a looping or finished clip, and time()
// wraps or resets it.
double AudioSource::position() const noexcept {
    switch (state_) {
        case State::playing:
            return runtime().time().time() - started_at_;
        case State::paused:
            return paused_position_;
        case State::stopped:
            return 0.0;
    }
    return 0.0;
}

bool AudioSource::is_playing() const noexcept {
    return state_ == State::playing && clip_ != nullptr && (loop_ || position() < static_cast<double>(clip_->length));
}

double AudioSource::time() const noexcept {
    if (clip_ == nullptr || state_ == State::stopped) return 0.0;
    const double length = clip_->length;
    const double at = position();
    // A looping clip of 2 seconds at position 5 is 1 second in. The length check keeps fmod from
    // dividing by zero, which would give NaN.
    if (loop_) return length > 0.0 ? std::fmod(at, length) : 0.0;
    return at < length ? at : 0.0;
}

// The clip's name is read here, so callers must pass a clip that is not null.
void AudioSource::record(const char* call, const AudioClip* clip) const {
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("audio", {{"path", path}, {"call", std::string_view(call)}, {"clip", std::string_view(clip->name)}});
}

}  // namespace engine
