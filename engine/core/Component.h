#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Callbacks.h"
#include "engine/core/ComponentBlock.h"
#include "engine/core/ComponentClass.h"
#include "engine/core/Handles.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace engine {

class SceneObject;
class Runtime;
class Log;
struct MethodArg;

// Names a component class and the class it derives from, once, inside the
// class; the registry learns both from it:
//
//     class GraphicsHigh : public GraphicsIndicator {
//         ENGINE_COMPONENT(GraphicsHigh, GraphicsIndicator)
//     public:
//         ...
#define ENGINE_COMPONENT(Class, BaseClass)            \
public:                                               \
    using Base = BaseClass;                           \
    using Self = Class;                               \
    static constexpr const char* class_name = #Class; \
                                                      \
private:

// Behaviour attached to a scene object. The runtime calls awake and
// on_enable when the object first becomes active, start before the first
// frame the component takes part in, then the frame callbacks; see
// Callbacks.h for every callback.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    virtual ~Component() = default;

#define ENGINE_DECLARE_CALLBACK(name) \
    virtual void name() {}
#define ENGINE_DECLARE_CONTACT_CALLBACK(name, Other) \
    virtual void name(Other) {}
    ENGINE_FRAME_CALLBACKS(ENGINE_DECLARE_CALLBACK)
    ENGINE_STATE_CALLBACKS(ENGINE_DECLARE_CALLBACK)
    ENGINE_CONTACT_CALLBACKS(ENGINE_DECLARE_CONTACT_CALLBACK)
#undef ENGINE_DECLARE_CALLBACK
#undef ENGINE_DECLARE_CONTACT_CALLBACK

    SceneObject& object() const noexcept { return transform_->object(); }
    Transform& transform() const noexcept { return *transform_; }
    Runtime& runtime() const noexcept;
    const Log& log() const noexcept;
    const ComponentClass& component_class() const noexcept { return *ComponentBlock::of(this).type; }
    const std::string& class_name() const noexcept { return component_class().name(); }
    // "ScoreManager on /Canvas/Coins", for messages.
    std::string describe() const;

    bool enabled() const noexcept { return enabled_; }
    // A change is recorded as {"event":<enabled_event()>,"path":…,"enabled":…}
    // for classes whose switching the player notices.
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const noexcept { return runnable_; }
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
    // A class's own fields are assigned from a new instance when the world
    // renews a component (ComponentClass::renew); the engine's part here is
    // the world's to reset.
    Component& operator=(const Component&) noexcept { return *this; }

    // The trace event of set_enabled; none by default.
    virtual std::string_view enabled_event() const noexcept { return {}; }

private:
    friend class World;
    friend class RoutineScheduler;
    friend class InvokeTimers;
    friend HandleTable::Handle handle_of(const Component&);

    // What the engine keeps of it beside it in its pool's block.
    ComponentRecord& record() const noexcept { return ComponentBlock::of(this).record_of(this); }

    // The header is small so that a class's own fields follow at once: 17
    // bytes used of 24, with the flags as bits at the end, where a derived
    // class's first small fields fill the rest. A component with a float and
    // a quaternion of its own is 40 bytes in its pool; its class and record
    // are in the pool's block (ComponentBlock).
    //
    // The object's transform, which never moves, and through it the object:
    // an update that turns or moves its object reads nothing else of it.
    Transform* transform_ = nullptr;
    // Enabled, on an active object and not destroyed: the one flag a frame
    // list reads, so a frame touches the component it calls and nothing else
    // of the engine's.
    bool runnable_ : 1 = false;
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool enabled_called_ : 1 = false;  // on_enable ran and on_disable has not
    bool started_ : 1 = false;
    bool destroyed_ : 1 = false;
};

template <class T>
constexpr CallbackSet ComponentClass::overridden_callbacks() {
    static_assert(std::is_base_of_v<Component, T>, "only components have callbacks");
    CallbackSet set = 0;
    // A callback counts as overridden when naming it through T does not land
    // on Component's own definition.
#define ENGINE_OVERRIDES(name, ...) \
    if (!std::is_same_v<decltype(&T::name), decltype(&Component::name)>) set |= bit(Callback::name);
    ENGINE_FRAME_CALLBACKS(ENGINE_OVERRIDES)
    ENGINE_STATE_CALLBACKS(ENGINE_OVERRIDES)
    ENGINE_CONTACT_CALLBACKS(ENGINE_OVERRIDES)
#undef ENGINE_OVERRIDES
    return set;
}

template <class T>
void ComponentClass::bind_frame_loops() noexcept {
    // The world constructed each listed component as a T, never as a class
    // derived from it, so the qualified call reaches the override the virtual
    // one would, without a dispatch per component; where the override is
    // visible, it is inlined into the loop. Where it stopped is written only
    // when a callback throws, so the walk itself stores nothing of its own.
    // The world's pool of T holds slots of sizeof(T), so components made one
    // after another are an array of T in all but name.
#define ENGINE_FRAME_LOOP(name)                                                                                  \
    if constexpr ((overridden_callbacks<T>() & bit(Callback::name)) != 0) {                                      \
        frame_loops_[static_cast<std::size_t>(Callback::name)] = [](Component* const* at, std::size_t count,    \
                                                                    std::size_t& walked) {                       \
            std::size_t i = 0;                                                                                   \
            try {                                                                                                \
                for (; i < count; ++i)                                                                           \
                    if (at[i]->is_active_and_enabled()) static_cast<T*>(at[i])->T::name();                       \
            } catch (...) {                                                                                      \
                walked = i;                                                                                      \
                throw;                                                                                           \
            }                                                                                                    \
        };                                                                                                       \
        dense_loops_[static_cast<std::size_t>(Callback::name)] = [](Component* first, std::size_t count,        \
                                                                    std::size_t& walked) {                       \
            std::byte* const memory = reinterpret_cast<std::byte*>(static_cast<T*>(first));                     \
            std::size_t i = 0;                                                                                   \
            try {                                                                                                \
                for (; i < count; ++i) {                                                                         \
                    T* const at = std::launder(reinterpret_cast<T*>(memory + i * sizeof(T)));                    \
                    if (at->is_active_and_enabled()) at->T::name();                                              \
                }                                                                                                \
            } catch (...) {                                                                                      \
                walked = i;                                                                                      \
                throw;                                                                                           \
            }                                                                                                    \
        };                                                                                                       \
    }
    ENGINE_FRAME_CALLBACKS(ENGINE_FRAME_LOOP)
#undef ENGINE_FRAME_LOOP
}

}  // namespace engine
