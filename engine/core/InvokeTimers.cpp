#include "engine/core/InvokeTimers.h"

#include <algorithm>

#include "engine/binding/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

void InvokeTimers::add(Component& owner, std::string_view method, float delay, float rate) {
    const MethodInfo* bound = owner.class_info().find_method(method);
    if (bound == nullptr) {
        owner.log().error(owner.describe() + ": cannot invoke unknown method '" + std::string(method) + "'");
        return;
    }
    timers_.push_back({&owner, bound, time_.time() + std::max(0.0f, delay), rate, false});
}

void InvokeTimers::cancel(const Component& owner, std::string_view method) {
    for (Timer& timer : timers_)
        if (timer.owner == &owner && timer.method->name == method) timer.cancelled = true;
}

void InvokeTimers::cancel_all(const Component& owner) {
    for (Timer& timer : timers_)
        if (timer.owner == &owner) timer.cancelled = true;
}

bool InvokeTimers::pending(const Component& owner, std::string_view method) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return !timer.cancelled && timer.owner == &owner && timer.method->name == method;
    });
}

void InvokeTimers::fire_due() {
    const double now = time_.time();
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (timers_[i].cancelled || timers_[i].due > now + Time::due_tolerance) continue;
        Component* owner = timers_[i].owner;
        const MethodInfo* method = timers_[i].method;
        if (timers_[i].rate < 0.0) {
            timers_[i].cancelled = true;
        } else {
            // A rate of 0 repeats every frame, as often as the frame allows.
            timers_[i].due += timers_[i].rate;
            if (timers_[i].due <= now) timers_[i].due = now + timers_[i].rate;
        }
        world_.call(*owner, method->name.c_str(), [&] { method->call(*owner, {}); });
    }
    std::erase_if(timers_, [](const Timer& timer) { return timer.cancelled; });
}

}  // namespace engine
