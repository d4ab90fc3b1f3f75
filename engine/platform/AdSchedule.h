#pragma once

#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

namespace engine {

class Log;
class MainThreadQueue;
class SdkThread;
class Time;

// When the simulated ad networks' responses are due, and their delivery to
// the game. A response promised now is due at the start of the first later
// frame whose unscaled time has reached it; the responses due in a frame are
// brought in by their networks (see SdkThread) and then delivered on the main
// thread in the order promised, so a handler runs in the frame the schedule
// chose whichever thread did the network's work.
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
    // Main thread: the sequence number of a response of `thread` due
    // `seconds` from now.
    std::uint64_t promise(SdkThread& thread, double seconds);
    bool empty() const noexcept { return pending_.empty(); }

private:
    struct Entry {
        double due = 0.0;
        std::int64_t promised_in_frame = 0;
        std::uint64_t sequence = 0;
        SdkThread* thread = nullptr;
    };

    void run_due();
    void keep_pumping();
    void report(std::string_view what, const std::exception_ptr& failure) const;

    const Time& time_;
    const Log& log_;
    MainThreadQueue& main_thread_;
    std::vector<Entry> pending_;  // by due time, ties in the order promised
    std::vector<Entry> due_;      // kept to reuse its storage from frame to frame
    std::uint64_t next_sequence_ = 1;
    bool pump_posted_ = false;
};

}  // namespace engine
