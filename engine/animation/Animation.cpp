/*
 * Keeps two slots, the clip that plays and the one fading out, each an index into the clip list
 * with a start time, or -1 when empty. Both play and cross_fade first pass playable, which refuses
 * unknown clips and inactive players, and then fill the slots. The queries compare the slots with
 * the game clock, so a clip that has run out may leave its index behind and simply stops counting
 * as playing.
 */
#include "engine/animation/Animation.h"

#include <cmath>
#include <utility>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void Animation::bind(Binder<Animation>& b) {
    b.purpose("Plays named clips, each for its length in game time");
    b.field("clips", &Animation::clips_, "the names of the clips");
    b.field("lengths", &Animation::lengths_,
            "the seconds each clip lasts, in the order of clips; 1 second for one left out");
    b.field("default_clip", &Animation::default_clip_, "the clip that plays when it comes alive; empty for none");
    b.field("play_automatically", &Animation::play_automatically_,
            "whether the default clip plays when it comes alive");
    b.method("stop", &Animation::stop, "ends the clip that plays");
}

// Problems are logged and the lists stay as they are: surplus lengths match no clip, and a default
// clip that is not in the list is not played.
void Animation::awake() {
    // The content loader reads fields one by one; this is the first moment
    // the list of lengths can be checked against the list of clips.
    if (lengths_.size() > clips_.size())
        log().error(describe() + ": " + std::to_string(lengths_.size()) + " lengths for " +
                    std::to_string(clips_.size()) + " clips");
    for (const float seconds : lengths_)
        if (seconds < 0.0f) log().error(describe() + ": a clip length is negative");
    if (!default_clip_.empty() && find(default_clip_) < 0)
        log().error(describe() + ": default_clip '" + default_clip_ + "' is not one of its clips");
}

void Animation::set_clips(std::initializer_list<std::string_view> clips, std::initializer_list<float> lengths) {
    clips_.assign(clips.begin(), clips.end());
    lengths_.assign(lengths.begin(), lengths.end());
}

void Animation::set_default_clip(std::string_view clip, bool play_automatically) {
    default_clip_.assign(clip);
    play_automatically_ = play_automatically;
}

void Animation::on_enable() {
    // The find check keeps a misnamed default, which awake reports, from causing a warning on each
    // enable.
    if (play_automatically_ && !default_clip_.empty() && find(default_clip_) >= 0) play(default_clip_);
}

void Animation::on_disable() {
    // Both slots are emptied, so a clip cut off here does not resume when the component is enabled
    // again.
    playing_ = -1;
    fading_ = -1;
}

// Names compare exactly, and the first of two equal names wins.
int Animation::find(std::string_view clip) const noexcept {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i] == clip) return static_cast<int>(i);
    return -1;
}

float Animation::length_at(int index) const noexcept {
    if (index < 0) return 0.0f;
    // With clips exit and idle and the single length 0.3, index 0 gives 0.3 and index 1 gives
    // default_length.
    if (static_cast<std::size_t>(index) >= lengths_.size()) return default_length;
    return lengths_[static_cast<std::size_t>(index)];
}

float Animation::length(std::string_view clip) const noexcept { return length_at(find(clip)); }

bool Animation::runs(int index, double since) const noexcept {
    // Lengths are float seconds: an end within the tolerance of a frame's
    // time is reached in that frame, as waits are.
    return index >= 0 && runtime().time().time() - since < static_cast<double>(length_at(index)) - Time::due_tolerance;
}

int Animation::playable(std::string_view clip, std::string_view call) const {
    const int index = find(clip);
    if (index < 0) {
        log().warning(describe() + ": no clip '" + std::string(clip) + "' to " + std::string(call));
        return -1;
    }
    if (!is_active_and_enabled()) {
        log().warning(describe() + ": cannot " + std::string(call) + " '" + std::string(clip) +
                      "' while inactive or disabled");
        return -1;
    }
    return index;
}

bool Animation::play(std::string_view clip) {
    const int index = playable(clip, "play");
    if (index < 0) return false;
    // Unlike cross_fade, this restarts a clip that is already running.
    playing_ = index;
    started_at_ = runtime().time().time();
    fading_ = -1;
    record(clip, "play");
    return true;
}

bool Animation::cross_fade(std::string_view clip, float fade_seconds) {
    const int index = playable(clip, "cross_fade");
    if (index < 0) return false;
    // Leaves the slots and the fade's end untouched, so a call every frame neither restarts the
    // clip nor prolongs a fade, and records nothing. Once the clip has run out, the same call
    // starts it again.
    if (index == playing_ && runs(playing_, started_at_)) return true;
    const double now = runtime().time().time();
    const float fade = std::isfinite(fade_seconds) && fade_seconds > 0.0f ? fade_seconds : 0.0f;
    // Walk fades to run over 0.5 s, and walk is asked for again after 0.2 s: if walk has not run
    // out, it returns with its old start time and run becomes the clip that fades.
    if (index == fading_ && fading_plays()) {
        // The clip being faded out takes over again where it is.
        std::swap(playing_, fading_);
        std::swap(started_at_, fading_started_at_);
    } else {
        // A clip that has run out has nothing to fade. There is one fading slot, so a third clip
        // arriving in mid-fade drops the older one at once. The start time must be copied before
        // started_at_ is overwritten below.
        fading_ = runs(playing_, started_at_) ? playing_ : -1;
        fading_started_at_ = started_at_;
        playing_ = index;
        started_at_ = now;
    }
    if (fade == 0.0f) fading_ = -1;
    fade_ends_at_ = now + static_cast<double>(fade);
    record_fade(clip, fade);
    return true;
}

void Animation::stop() {
    // Taken before the slot is cleared. A clip that has run out is still named here, and with an
    // empty slot the stop is recorded with an empty name.
    const std::string_view clip = playing_ >= 0 ? std::string_view(clips_[static_cast<std::size_t>(playing_)]) : "";
    playing_ = -1;
    fading_ = -1;
    record(clip, "stop");
}

bool Animation::is_playing() const noexcept { return runs(playing_, started_at_) || fading_plays(); }

bool Animation::is_playing(std::string_view clip) const noexcept {
    const auto named = [&](int index) { return index >= 0 && clips_[static_cast<std::size_t>(index)] == clip; };
    return (named(playing_) && runs(playing_, started_at_)) || (named(fading_) && fading_plays());
}

bool Animation::fading_plays() const noexcept {
    // Whichever comes first ends it: a clip with 0.1 s left in a 0.5 s fade stops after 0.1 s.
    return fading_ >= 0 && runtime().time().time() < fade_ends_at_ - Time::due_tolerance &&
           runs(fading_, fading_started_at_);
}

void Animation::record(std::string_view clip, std::string_view call) const {
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("anim", {{"path", path}, {"clip", clip}, {"call", call}});
}

void Animation::record_fade(std::string_view clip, float fade_seconds) const {
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("anim", {{"path", path}, {"clip", clip}, {"call", "cross_fade"}, {"fade", float_value(fade_seconds)}});
}

}  // namespace engine
