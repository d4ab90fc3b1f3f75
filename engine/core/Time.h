#pragma once

#include <cstdint>

namespace engine {

class Trace;

// The game clock. Headless, every frame lasts exactly 1 / frame rate of
// unscaled time, so a run is a pure function of its inputs. Times are not
// sums of frame lengths, which drift (6000 steps of 1/60 s fall short of
// 100 s): each is computed from the number of frames since the time scale
// or the frame rate last changed, so 6000 frames at 60 fps are exactly 100 s.
class Time {
public:
    static constexpr double fixed_delta_time = 0.02;
    static constexpr int default_frame_rate = 60;
    // Waits and delays come as float seconds (0.2f is 0.2000000030 s) while
    // frame times are exact: a due time within this much of a frame's time
    // is reached in that frame. Far below a frame, so nothing is early.
    static constexpr double due_tolerance = 1e-6;
    // The device clock's unit, 100 ns.
    static constexpr std::uint64_t ticks_per_second = 10'000'000;

    explicit Time(const Trace& trace) : trace_(trace) {}

    double time() const noexcept { return time_; }
    double delta_time() const noexcept { return delta_time_; }
    double unscaled_time() const noexcept { return unscaled_time_; }
    double unscaled_delta_time() const noexcept { return unscaled_delta_time_; }
    // The unscaled time in whole ticks, counted from the frames in integers:
    // the product of a double time and the tick rate falls a tick short now
    // and then (41 frames at 50 fps would read 8 199 999).
    std::uint64_t unscaled_ticks() const noexcept { return unscaled_ticks_; }
    double fixed_time() const noexcept { return fixed_time_; }
    float time_scale() const noexcept { return time_scale_; }
    std::int64_t frame_count() const noexcept { return frame_count_; }
    int target_frame_rate() const noexcept { return target_frame_rate_; }

    void set_time_scale(float scale);
    // 0 or less means "as fast as the platform allows": headless, the default rate.
    void set_target_frame_rate(int rate) noexcept { target_frame_rate_ = rate; }
    int frame_rate() const noexcept { return target_frame_rate_ > 0 ? target_frame_rate_ : default_frame_rate; }
    double frame_length() const noexcept { return 1.0 / frame_rate(); }
    // The unscaled time the next frame will have at the current frame rate.
    double next_unscaled_time() const noexcept;

    // Advances to the next frame; the first frame starts at time 0.
    void begin_frame() noexcept;
    // True while a fixed step is due by the scaled time.
    bool take_fixed_step() noexcept;

private:
    // Frames since the stretch of constant time scale and frame rate began.
    std::int64_t frames_in_stretch() const noexcept { return frame_count_ - stretch_.frame; }

    struct Stretch {
        std::int64_t frame = 0;
        double time = 0.0;
        double unscaled_time = 0.0;
        std::uint64_t unscaled_ticks = 0;
        float time_scale = 1.0f;
        int frame_rate = default_frame_rate;
    };

    const Trace& trace_;
    Stretch stretch_;
    double time_ = 0.0;
    double delta_time_ = 0.0;
    double unscaled_time_ = 0.0;
    double unscaled_delta_time_ = 0.0;
    std::uint64_t unscaled_ticks_ = 0;
    double fixed_time_ = 0.0;
    std::int64_t fixed_steps_ = 0;
    float time_scale_ = 1.0f;
    std::int64_t frame_count_ = -1;
    int target_frame_rate_ = -1;
};

}  // namespace engine
