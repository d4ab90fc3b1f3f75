#include "engine/platform/AdSchedule.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Frame times are sums of frame lengths; a load of exactly one second must
// land on the frame at one second.
constexpr double due_tolerance = 1e-9;

}  // namespace

double AdSchedule::now() const noexcept { return time_.unscaled_time(); }

void AdSchedule::after(double seconds, std::function<void()> step) {
    const double due = now() + std::max(0.0, seconds);
    const auto at = std::upper_bound(pending_.begin(), pending_.end(), due,
                                     [](double time, const Entry& entry) { return time < entry.due; });
    pending_.insert(at, Entry{due, time_.frame_count(), std::move(step)});
    keep_pumping();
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
    std::vector<Entry> due;
    std::vector<Entry> waiting;
    for (Entry& entry : pending_)
        (entry.due <= now && entry.promised_in_frame < frame ? due : waiting).push_back(std::move(entry));
    pending_ = std::move(waiting);
    for (Entry& entry : due) {
        try {
            entry.step();
        } catch (const std::exception& failure) {
            log_.error(std::string("An ad event handler failed: ") + failure.what());
        } catch (...) {
            log_.error("An ad event handler failed: unknown exception");
        }
    }
    keep_pumping();
}

}  // namespace engine
