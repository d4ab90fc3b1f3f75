/*
 * Keeps a flat list of delayed calls; fire_due() runs those whose time has come, through the
 * world. Cancelling only marks a timer, and the entry stays until fire_due() or clear() removes
 * it, so indices hold while a callback adds or cancels timers. The owner's record counts its live
 * timers, raised in add() and lowered in end().
 */
#include "engine/core/InvokeTimers.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

void InvokeTimers::add(Component& owner, std::string_view method, float delay, float rate) {
    const Method* bound = owner.component_class().find_method(method);
    if (bound == nullptr) {
        owner.log().error(owner.describe() + ": cannot invoke unknown method '" + std::string(method) + "'");
        return;
    }
    timers_.push_back({&owner, bound, time_.time() + std::max(0.0f, delay), rate, false});
    ++owner.record().timers;
}

void InvokeTimers::end(Timer& timer) noexcept {
    // Ending a timer twice must lower the owner's count only once.
    if (timer.cancelled) return;
    timer.cancelled = true;
    --timer.owner->record().timers;
}

void InvokeTimers::cancel(const Component& owner, std::string_view method) {
    for (Timer& timer : timers_)
        if (timer.owner == &owner && timer.method->name == method) end(timer);
}

void InvokeTimers::cancel_all(const Component& owner) {
    if (owner.record().timers == 0) return;
    for (Timer& timer : timers_)
        if (timer.owner == &owner) end(timer);
}

void InvokeTimers::clear() noexcept {
    for (Timer& timer : timers_) end(timer);
    timers_.clear();
}

bool InvokeTimers::pending(const Component& owner, std::string_view method) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return !timer.cancelled && timer.owner == &owner && timer.method->name == method;
    });
}

void InvokeTimers::fire_due() {
    const double now = time_.time();
    // Timers added by a callback land past this count and wait for the next call.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (timers_[i].cancelled || timers_[i].due > now + Time::due_tolerance) continue;
        // Copied out, because a callback that adds a timer may reallocate the vector.
        Component* owner = timers_[i].owner;
        const Method* method = timers_[i].method;
        if (timers_[i].rate < 0.0) {
            // Ended before the call, so pending() is already false inside the method and it can
            // schedule itself again.
            end(timers_[i]);
        } else {
            // A rate of 0 repeats every frame, as often as the frame allows.
            timers_[i].due += timers_[i].rate;
            // When a whole period was missed, the schedule restarts from now: due 1.0, rate 0.5
            // and now 2.0 give 1.5, then 2.5.
            if (timers_[i].due <= now) timers_[i].due = now + timers_[i].rate;
        }
        world_.call(*owner, method->name, [&] { method->call(*owner, {}); });
    }
    std::erase_if(timers_, [](const Timer& timer) { return timer.cancelled; });
}

}  // namespace engine
