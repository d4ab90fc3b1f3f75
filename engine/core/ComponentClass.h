#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Callable.h"
#include "engine/core/Callbacks.h"
#include "engine/core/MethodArg.h"

namespace engine {

class Component;

// The body of a method bound by name (a lambda holding its member function
// pointer, kept in place).
using MethodCall = Callable<void(Component&, const MethodArg&)>;

// A method callable by name: from content events, messages, invoke timers
// and scripted input.
struct Method {
    std::string name;
    ArgKind arg = ArgKind::none;
    MethodCall call;
    // Its text argument is the name of a scene, which the content must list
    // in its build list.
    bool names_scene = false;
    // One line for `outrider describe`: what a call does, with its units.
    std::string doc;
};

// What the runtime knows of one component class: its name, the class it
// derives from, how to make it, the callbacks it overrides, its execution
// order and its methods. The binding layer fills it in once at start-up.
class ComponentClass {
public:
    ComponentClass(const ComponentClass&) = delete;
    ComponentClass& operator=(const ComponentClass&) = delete;
    virtual ~ComponentClass() = default;

    const std::string& name() const noexcept { return name_; }
    std::type_index type() const noexcept { return type_; }
    // The registered class this one derives from, or nullptr.
    const ComponentClass* parent() const noexcept { return parent_; }
    // Dense, from 0, in registration order: indexes per-class tables.
    std::size_t id() const noexcept { return id_; }
    // This class and every registered class derived from it, in registration order.
    const std::vector<const ComponentClass*>& family() const noexcept { return family_; }
    bool is_a(const ComponentClass& other) const noexcept;

    bool overrides(Callback callback) const noexcept { return (callbacks_ & bit(callback)) != 0; }
    int execution_order() const noexcept { return execution_order_; }
    // Runs one frame callback on each of the `count` components listed from
    // `at` on that is enabled on an active object; every one of them is of
    // this class exactly. When a callback throws, it sets `walked` to the
    // count of components before that one and lets the exception go on.
    using FrameLoop = void (*)(Component* const* at, std::size_t count, std::size_t& walked);
    // The same for `count` components that lie one after another in this
    // class's pool from `first` on: the walk reads no list, so the loads of
    // one component do not wait for those of the list entry before it.
    using DenseLoop = void (*)(Component* first, std::size_t count, std::size_t& walked);
    // nullptr for a frame callback the class does not override.
    FrameLoop frame_loop(Callback callback) const noexcept { return frame_loops_[static_cast<std::size_t>(callback)]; }
    DenseLoop dense_loop(Callback callback) const noexcept { return dense_loops_[static_cast<std::size_t>(callback)]; }
    bool is_abstract() const noexcept { return construct_ == nullptr; }
    // A new instance in `slot`: size() bytes aligned to alignment(), which
    // the world's pool of this class provides.
    Component& construct(void* slot) const { return *construct_(slot); }
    // Whether an instance can be made new again in place, keeping the room
    // of its strings and lists: the world reuses such a component when its
    // object goes, for the next one of the class.
    bool renewable() const noexcept { return renew_ != nullptr; }
    // Every field of the class's own back to that of a new instance.
    void renew(Component& instance) const { renew_(instance); }
    std::size_t size() const noexcept { return size_; }
    std::size_t alignment() const noexcept { return alignment_; }
    // A new instance of its own, in no world, owned by the caller at once:
    // create_detached (engine/core/DetachedComponent.h) is the way to call it.
    Component* create_new() const { return create_(); }

    // Own methods first, then inherited ones.
    const Method* find_method(std::string_view name) const noexcept;
    const std::vector<Method>& own_methods() const noexcept { return methods_; }
    // Own methods, then each ancestor's.
    std::vector<const Method*> methods() const;

protected:
    template <class T>
    ComponentClass(std::in_place_type_t<T>, const ComponentClass* parent)
        : name_(T::class_name),
          type_(typeid(T)),
          parent_(parent),
          callbacks_(overridden_callbacks<T>()),
          execution_order_(parent != nullptr ? parent->execution_order_ : 0) {
        if constexpr (!std::is_abstract_v<T>) {
            construct_ = [](void* slot) -> Component* { return new (slot) T(); };
            create_ = []() -> Component* { return new T(); };
            if constexpr (std::is_copy_assignable_v<T>) {
                renew_ = [](Component& instance) {
                    static const T fresh;
                    static_cast<T&>(instance) = fresh;
                };
            }
            size_ = sizeof(T);
            alignment_ = alignof(T);
            bind_frame_loops<T>();
        }
    }

    template <class T>
    static constexpr CallbackSet overridden_callbacks();
    template <class T>
    void bind_frame_loops() noexcept;
    // Makes this class a member of its ancestors' families.
    void join_family() const;

    std::string name_;
    std::type_index type_;
    const ComponentClass* parent_;
    std::size_t id_ = 0;
    mutable std::vector<const ComponentClass*> family_{this};
    CallbackSet callbacks_;
    int execution_order_;
    Component* (*construct_)(void* slot) = nullptr;
    void (*renew_)(Component& instance) = nullptr;
    Component* (*create_)() = nullptr;
    FrameLoop frame_loops_[frame_callback_count] = {};
    DenseLoop dense_loops_[frame_callback_count] = {};
    std::size_t size_ = 0;
    std::size_t alignment_ = 0;
    std::vector<Method> methods_;
};

}  // namespace engine
