#pragma once

#include <string_view>
#include <vector>

namespace engine {

class Component;
struct Method;
class Time;
class World;

// Calls of bound methods by name after a delay, once or repeatedly, in game
// time. A timer belongs to its component and goes with its destruction.
class InvokeTimers {
public:
    InvokeTimers(const Time& time, World& world) : time_(time), world_(world) {}

    // `rate` < 0: once. An unknown method name is logged and ignored.
    void add(Component& owner, std::string_view method, float delay, float rate);
    void cancel(const Component& owner, std::string_view method);
    void cancel_all(const Component& owner);
    bool pending(const Component& owner, std::string_view method) const;
    void fire_due();
    void clear() noexcept;

private:
    struct Timer {
        Component* owner;
        const Method* method;
        double due;
        double rate;
        bool cancelled;
    };
    void end(Timer& timer) noexcept;

    const Time& time_;
    World& world_;
    std::vector<Timer> timers_;
};

}  // namespace engine
