#pragma once

#include <cstdint>

namespace engine {

class Trace;

// The game clock. Headless, every frame lasts exactly 1 / frame rate of
// unscaled time, so a run is a pure function of its inputs.
class Time {
public:
    static constexpr double fixed_delta_time = 0.02;
    static constexpr int default_frame_rate = 60;

    explicit Time(const Trace& trace) : trace_(trace) {}

    double time() const noexcept { return time_; }
    double delta_time() const noexcept { return delta_time_; }
    double unscaled_time() const noexcept { return unscaled_time_; }
    double unscaled_delta_time() const noexcept { return unscaled_delta_time_; }
    double fixed_time() const noexcept { return fixed_time_; }
    float time_scale() const noexcept { return time_scale_; }
    std::int64_t frame_count() const noexcept { return frame_count_; }
    int target_frame_rate() const noexcept { return target_frame_rate_; }

    void set_time_scale(float scale);
    // 0 or less means "as fast as the platform allows": headless, the default rate.
    void set_target_frame_rate(int rate) noexcept { target_frame_rate_ = rate; }
    double frame_length() const noexcept {
        return 1.0 / (target_frame_rate_ > 0 ? target_frame_rate_ : default_frame_rate);
    }

    // Advances to the next frame; the first frame starts at time 0.
    void begin_frame() noexcept;
    // Fixed steps are taken from an accumulator of scaled time.
    bool take_fixed_step() noexcept;

private:
    const Trace& trace_;
    double time_ = 0.0;
    double delta_time_ = 0.0;
    double unscaled_time_ = 0.0;
    double unscaled_delta_time_ = 0.0;
    double fixed_time_ = 0.0;
    double accumulator_ = 0.0;
    float time_scale_ = 1.0f;
    std::int64_t frame_count_ = -1;
    int target_frame_rate_ = -1;
};

}  // namespace engine
