#include "engine/core/Time.h"

#include "engine/trace/Trace.h"

namespace engine {

void Time::set_time_scale(float scale) {
    if (scale < 0.0f) scale = 0.0f;
    if (scale == time_scale_) return;
    time_scale_ = scale;
    trace_.emit("time_scale", {{"value", static_cast<double>(scale)}});
}

double Time::next_unscaled_time() const noexcept {
    if (frame_count_ < 0) return 0.0;
    if (frame_rate() != stretch_.frame_rate) return unscaled_time_ + frame_length();
    return stretch_.unscaled_time + static_cast<double>(frames_in_stretch() + 1) / stretch_.frame_rate;
}

void Time::begin_frame() noexcept {
    ++frame_count_;
    const int rate = frame_rate();
    if (frame_count_ == 0) {
        stretch_ = {0, 0.0, 0.0, 0, time_scale_, rate};
        return;
    }
    // A change takes effect from this frame on: the new stretch starts where
    // the last frame ended.
    if (rate != stretch_.frame_rate || time_scale_ != stretch_.time_scale)
        stretch_ = {frame_count_ - 1, time_, unscaled_time_, unscaled_ticks_, time_scale_, rate};
    const std::int64_t whole = frames_in_stretch();
    const auto frames = static_cast<double>(whole);
    unscaled_delta_time_ = 1.0 / rate;
    unscaled_time_ = stretch_.unscaled_time + frames / rate;
    // Whole seconds and the remainder apart, so no product overflows.
    const auto per_second = static_cast<std::uint64_t>(rate);
    const auto counted = static_cast<std::uint64_t>(whole);
    unscaled_ticks_ = stretch_.unscaled_ticks + counted / per_second * ticks_per_second +
                      counted % per_second * ticks_per_second / per_second;
    delta_time_ = unscaled_delta_time_ * time_scale_;
    time_ = stretch_.time + frames * static_cast<double>(time_scale_) / rate;
}

bool Time::take_fixed_step() noexcept {
    // Steps fall due at whole multiples of the fixed step, so they do not
    // drift from the scaled time either.
    const double next = static_cast<double>(fixed_steps_ + 1) * fixed_delta_time;
    if (time_scale_ == 0.0f || next > time_ + due_tolerance) return false;
    ++fixed_steps_;
    fixed_time_ = next;
    return true;
}

}  // namespace engine
