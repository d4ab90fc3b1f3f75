#include "engine/animation/Animation.h"

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void Animation::bind(Binder<Animation>& b) {
    b.field("clips", &Animation::clips_);
    b.field("lengths", &Animation::lengths_);
    b.field("default_clip", &Animation::default_clip_);
    b.field("play_automatically", &Animation::play_automatically_);
    b.method("stop", &Animation::stop);
}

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

void Animation::on_enable() {
    if (play_automatically_ && !default_clip_.empty() && find(default_clip_) >= 0) begin(default_clip_, "play");
}

void Animation::on_disable() { playing_ = -1; }

int Animation::find(std::string_view clip) const noexcept {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i] == clip) return static_cast<int>(i);
    return -1;
}

float Animation::length_at(int index) const noexcept {
    if (index < 0) return 0.0f;
    if (static_cast<std::size_t>(index) >= lengths_.size()) return default_length;
    return lengths_[static_cast<std::size_t>(index)];
}

float Animation::length(std::string_view clip) const noexcept { return length_at(find(clip)); }

bool Animation::play(std::string_view clip) { return begin(clip, "play"); }

bool Animation::cross_fade(std::string_view clip, [[maybe_unused]] float fade_seconds) {
    return begin(clip, "cross_fade");
}

bool Animation::begin(std::string_view clip, std::string_view call) {
    const int index = find(clip);
    if (index < 0) {
        log().warning(describe() + ": no clip '" + std::string(clip) + "' to " + std::string(call));
        return false;
    }
    if (!is_active_and_enabled()) {
        log().warning(describe() + ": cannot " + std::string(call) + " '" + std::string(clip) +
                      "' while inactive or disabled");
        return false;
    }
    playing_ = index;
    started_at_ = runtime().time().time();
    record(clip, call);
    return true;
}

void Animation::stop() {
    const std::string_view clip = playing_ >= 0 ? std::string_view(clips_[static_cast<std::size_t>(playing_)]) : "";
    playing_ = -1;
    record(clip, "stop");
}

bool Animation::is_playing() const noexcept {
    return playing_ >= 0 && runtime().time().time() - started_at_ < static_cast<double>(length_at(playing_));
}

bool Animation::is_playing(std::string_view clip) const noexcept {
    return playing_ >= 0 && clips_[static_cast<std::size_t>(playing_)] == clip && is_playing();
}

void Animation::record(std::string_view clip, std::string_view call) const {
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string path = object().path();
    trace.emit("anim", {{"path", path}, {"clip", clip}, {"call", call}});
}

}  // namespace engine
