#include "engine/core/Time.h"

#include "engine/trace/Trace.h"

namespace engine {

void Time::set_time_scale(float scale) {
    if (scale < 0.0f) scale = 0.0f;
    if (scale == time_scale_) return;
    time_scale_ = scale;
    trace_.emit("time_scale", {{"value", static_cast<double>(scale)}});
}

void Time::begin_frame() noexcept {
    ++frame_count_;
    if (frame_count_ == 0) return;
    unscaled_delta_time_ = frame_length();
    unscaled_time_ += unscaled_delta_time_;
    delta_time_ = unscaled_delta_time_ * time_scale_;
    time_ += delta_time_;
    accumulator_ += delta_time_;
}

bool Time::take_fixed_step() noexcept {
    // The tolerance keeps 0.02 s of accumulated 1/60 s frames from missing a
    // step to rounding.
    if (time_scale_ == 0.0f || accumulator_ + 1e-9 < fixed_delta_time) return false;
    accumulator_ -= fixed_delta_time;
    fixed_time_ += fixed_delta_time;
    return true;
}

}  // namespace engine
