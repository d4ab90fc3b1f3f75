#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Handles.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Runtime;
class ClassInfo;
class Prefs;
class Log;
struct MethodArg;

// Hooks a class overrides; the frame keeps one list per per-frame hook and
// puts a component only in the lists of the hooks it has.
enum Hook : std::uint32_t {
    hook_update = 1u << 0,
    hook_fixed_update = 1u << 1,
    hook_late_update = 1u << 2,
};

// Behaviour attached to a scene object. Hooks are called by the runtime:
// awake and on_enable when the object first becomes active, start before the
// first frame the component takes part in, then the per-frame hooks.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}

    SceneObject& object() const noexcept { return *object_; }
    Transform& transform() const noexcept;
    Runtime& runtime() const noexcept;
    Prefs& prefs() const noexcept;
    const Log& log() const noexcept;
    const ClassInfo& class_info() const noexcept { return *class_; }
    std::string_view class_name() const noexcept;
    // "ScoreManager on /Canvas/Coins", for messages.
    std::string describe() const;

    bool enabled() const noexcept { return enabled_; }
    // A change is recorded as {"event":<enabled_event()>,"path":…,"enabled":…}
    // for classes whose switching the player notices.
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const noexcept;
    bool started() const noexcept { return started_; }

    // Runs `routine` at once up to its first wait; it then belongs to this
    // component and ends when the object is destroyed or deactivated.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();

    // Calls the bound method `method` after `delay` seconds of game time, and
    // then every `rate` seconds for invoke_repeating.
    void invoke(std::string_view method, float delay);
    void invoke_repeating(std::string_view method, float delay, float rate);
    void cancel_invoke();
    void cancel_invoke(std::string_view method);
    bool is_invoking(std::string_view method) const;

    // Calls a bound method by name; false when this class has no such method.
    bool call(std::string_view method, const MethodArg& arg);

protected:
    // The trace event of set_enabled; none by default.
    virtual std::string_view enabled_event() const noexcept { return {}; }

private:
    friend class World;
    friend HandleTable::Handle handle_of(const Component&);
    friend class SceneBuilder;

    SceneObject* object_ = nullptr;
    const ClassInfo* class_ = nullptr;
    HandleTable::Handle handle_{};
    std::uint64_t sequence_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabled_called_ = false;  // on_enable ran and on_disable has not
    bool started_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
