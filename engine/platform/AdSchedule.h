#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Log;
class MainThreadQueue;
class Time;

// What the simulated ad networks have promised for later: a completed load,
// the events of a shown video. The main thread delivers each at the start of
// the first later frame whose unscaled time has reached it, in the order
// promised; from there a network hands the call to its delivery thread.
//
// The networks' clock is the unscaled time: an ad goes on loading while the
// game is paused, as it would on a device.
class AdSchedule {
public:
    // `main_thread` must not run its tasks once this schedule is gone; the
    // runtime runs them only inside its frames.
    AdSchedule(const Time& time, const Log& log, MainThreadQueue& main_thread)
        : time_(time), log_(log), main_thread_(main_thread) {}
    AdSchedule(const AdSchedule&) = delete;
    AdSchedule& operator=(const AdSchedule&) = delete;

    double now() const noexcept;
    // `step` runs on the main thread at the start of the first frame after
    // this one that is at least `seconds` from now.
    void after(double seconds, std::function<void()> step);
    bool empty() const noexcept { return pending_.empty(); }

private:
    struct Entry {
        double due = 0.0;
        std::int64_t promised_in_frame = 0;
        std::function<void()> step;
    };

    void run_due();
    void keep_pumping();

    const Time& time_;
    const Log& log_;
    MainThreadQueue& main_thread_;
    std::vector<Entry> pending_;  // by due time, ties in the order promised
    bool pump_posted_ = false;
};

}  // namespace engine
