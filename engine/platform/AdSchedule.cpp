#include "engine/platform/AdSchedule.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/platform/SdkThread.h"

namespace engine {
namespace {

// Frame times are sums of frame lengths; a load of exactly one second must
// land on the frame at one second.
constexpr double due_tolerance = 1e-9;

}  // namespace

double AdSchedule::now() const noexcept { return time_.unscaled_time(); }

std::uint64_t AdSchedule::promise(SdkThread& thread, double seconds) {
    const double due = now() + std::max(0.0, seconds);
    const auto at = std::upper_bound(pending_.begin(), pending_.end(), due,
                                     [](double time, const Entry& entry) { return time < entry.due; });
    const std::uint64_t sequence = next_sequence_++;
    pending_.insert(at, Entry{due, time_.frame_count(), sequence, &thread});
    keep_pumping();
    return sequence;
}

// The pump is one posted task while anything is pending: the frame loop has
// no step of its own for the networks, and the posted tasks run first in
// every frame, so events arrive before the frame's updates see the game.
void AdSchedule::keep_pumping() {
    if (pump_posted_ || pending_.empty()) return;
    pump_posted_ = true;
    main_thread_.post([this] { run_due(); });
}

void AdSchedule::run_due() {
    pump_posted_ = false;
    const double now = this->now() + due_tolerance;
    const std::int64_t frame = time_.frame_count();
    const auto is_due = [&](const Entry& entry) { return entry.due <= now && entry.promised_in_frame < frame; };
    due_.clear();
    std::copy_if(pending_.begin(), pending_.end(), std::back_inserter(due_), is_due);
    std::erase_if(pending_, is_due);

    // Every network brings in all that is due before the first handler runs:
    // a handler may ask a network anything, and must find it in the same
    // state whichever thread the network works on.
    for (const Entry& entry : due_) entry.thread->bring_in(entry.sequence);
    for (const Entry& entry : due_) entry.thread->wait_arrived();
    for (const Entry& entry : due_) {
        const AdEvent event = entry.thread->take_arrived();
        if (event.failure) {
            report("An ad network failed", event.failure);
        } else if (event.deliver) {
            try {
                event.deliver();
            } catch (...) {
                report("An ad event handler failed", std::current_exception());
            }
        }
    }
    keep_pumping();
}

void AdSchedule::report(std::string_view what, const std::exception_ptr& failure) const {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        log_.error(std::string(what) + ": " + error.what());
    } catch (...) {
        log_.error(std::string(what) + ": unknown exception");
    }
}

}  // namespace engine
