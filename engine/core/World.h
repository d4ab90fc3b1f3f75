#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/ClassCatalog.h"
#include "engine/core/Component.h"
#include "engine/core/Handles.h"
#include "engine/core/InvokeTimers.h"
#include "engine/core/NameIndex.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SlotPool.h"
#include "engine/core/TagIndex.h"
#include "engine/core/TransformPool.h"
#include "engine/memory/Owned.h"

namespace engine {

class Log;
class Runtime;
class Time;
class Trace;

// The live objects of the loaded scene and those kept across loads, with
// their lifecycle: awake and on_enable on activation, start before a
// component's first frame, one list per frame callback, and destruction at
// the end of the frame. Every callback runs through `call`, which turns an
// exception into a logged error so the game goes on.
//
// A live index of components per class makes a lookup by type cost the
// instances of that class; freeing the destroyed costs what was destroyed.
class World {
public:
    World(Runtime& runtime, const ClassCatalog& classes, const Time& time, const Trace& trace, const Log& log);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    Runtime& runtime() const noexcept { return runtime_; }
    const Log& log() const noexcept { return log_; }
    const Trace& trace() const noexcept { return trace_; }
    const Time& time() const noexcept { return time_; }
    const ClassCatalog& classes() const noexcept { return classes_; }
    HandleTable& handles() noexcept { return handles_; }
    RoutineScheduler& routines() noexcept { return routines_; }
    InvokeTimers& invokes() noexcept { return invokes_; }

    // A new object (active, untagged) that receives awake and on_enable only
    // once `wake` is called for it or an ancestor.
    // `active` is the object's own flag from the start, with no event.
    SceneObject& create(std::string name, SceneObject* parent = nullptr, bool active = true);
    // The same for object `index` of a compiled file (`source`) that adds
    // `parts` components to it next, in its own order. When an earlier copy
    // of that object has gone, that object is made new again instead, and so
    // are its components as they are added: a pool or a wave that makes again
    // what it lost allocates nothing.
    SceneObject& create_copy(const void* source, std::uint32_t index, std::size_t parts, std::string name,
                             SceneObject* parent, bool active);
    // `enabled` is the component's flag from the start, with no event.
    Component& add_component(SceneObject& object, const ComponentClass& type, bool enabled = true);
    // Spare components of `type` made ahead for `more` to come, with room
    // for them in its list besides those there are, so that adding them
    // later (as a falling soldier's parts get their bodies) allocates nothing.
    void reserve_components(const ComponentClass& type, std::size_t more);
    // Awake and on_enable for trees built with `create`: component by
    // component in execution order, then creation order, so each awake finds
    // every object of the trees configured. After this, components added to
    // them wake at once.
    void wake(SceneObject& root);
    void wake(const std::vector<SceneObject*>& roots);

    void set_active(SceneObject& object, bool active);
    void set_enabled(Component& component, bool enabled);
    void set_parent(SceneObject& object, SceneObject* parent, bool keep_world_pose);
    void set_tag(SceneObject& object, std::string tag);
    void set_name(SceneObject& object, std::string_view name);

    // Destroys `object` and everything below it at the end of the frame in
    // which `delay` seconds of game time have passed; the earliest request
    // governs.
    void destroy(SceneObject& object, float delay = 0.0f);
    // Destroys at once: on_disable and on_destroy for the whole tree, which
    // lookups no longer find; its memory goes at the end of the frame.
    void destroy_now(SceneObject& object);
    void keep_across_loads(SceneObject& object);
    // Destroys every object not kept across loads (a scene switch), and
    // whatever their on_disable and on_destroy create, and frees them.
    void clear_scene();

    // Frame steps.
    void start_pending();
    void run(Callback frame_callback);
    void destroy_due(double time);

    // The name for a new copy of a template named `name` under `parent`
    // (nullptr: a root), so that paths tell copies apart, also those of
    // copies gone before: the first copy at a path in this scene keeps
    // `name`, later ones there are "name (1)", "name (2)" and so on,
    // skipping any a live sibling already has.
    // The name is kept by the world until the next copy is named.
    const std::string& copy_name(const std::string& name, SceneObject* parent);
    // The count of copies named `name` at the root made ahead (as a scene
    // loads), so that naming the first of them allocates nothing.
    void reserve_copy_name(const std::string& name);

    // Lookups find active objects only, in scene order.
    SceneObject* find(std::string_view name) const;
    SceneObject* find_with_tag(std::string_view tag) const;
    std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
    // Calls `visit` with each of them, building no list: fit for a per-frame
    // poll. `visit` must not change tags.
    template <class Visit>
    void for_each_with_tag(std::string_view tag, Visit&& visit) const {
        for (SceneObject* object = tags_.first(tag); object != nullptr; object = TagIndex::next(*object))
            if (object->active_in_hierarchy_) visit(*object);
    }
    // Any active state: for content paths and scripted input.
    SceneObject* find_by_path(std::string_view path) const;

    // The first component of `type` (or a class derived from it) on an
    // active object, or on any object with `include_inactive`, in creation order.
    Component* find_component_of_class(const ComponentClass& type, bool include_inactive = false) const;
    // Calls `visit` with each such component, in creation order, building
    // no list: fit for a per-frame poll.
    template <class Visit>
    void for_each_component_of_class(const ComponentClass& type, Visit&& visit) const;

    template <class T>
    T* find_object_of_type() const {
        const ComponentClass* type = classes_.find(typeid(T));
        return type == nullptr ? nullptr : static_cast<T*>(find_component_of_class(*type));
    }
    template <class T, class Visit>
    void for_each_object_of_type(Visit&& visit) const {
        if (const ComponentClass* type = classes_.find(typeid(T)))
            for_each_component_of_class(*type, [&visit](Component& found) { visit(static_cast<T&>(found)); });
    }
    template <class T>
    std::vector<T*> find_objects_of_type() const {
        std::vector<T*> found;
        for_each_object_of_type<T>([&found](T& match) { found.push_back(&match); });
        return found;
    }

    // Every object not yet freed, in creation order.
    template <class Visit>
    void for_each_object(Visit&& visit) const {
        for (SceneObject* object = first_; object != nullptr; object = object->next_)
            if (!object->destroyed_) visit(*object);
    }
    std::vector<SceneObject*> roots() const;

    // Runs one callback of `component`, logging instead of propagating failures.
    template <class F>
    void call(Component& component, std::string_view what, F&& body) {
        try {
            body();
        } catch (...) {
            report_current(component, what);
        }
    }
    // Runs a state callback if the component's class overrides it.
    void call(Component& component, Callback callback);
    // Runs a contact callback on each component of `object` whose class
    // overrides it and that is enabled on an active object, in component
    // order: send_on_trigger_enter(object, other) and so on.
#define ENGINE_DECLARE_SEND(name, Other) void send_##name(SceneObject& object, Other other);
    ENGINE_CONTACT_CALLBACKS(ENGINE_DECLARE_SEND)
#undef ENGINE_DECLARE_SEND

    // Read by those who keep things in step with transforms; see Transform.
    // Each reading moves the clock on, so that writes after it are stamped later.
    std::uint64_t transform_clock() noexcept { return transform_clock_++; }

private:
    friend class SceneObject;

    static bool runs_before(const Component* a, const Component* b) noexcept;
    void report(Component& component, std::string_view what, const char* failure);
    // Reports the exception being handled as the failure of `component`.
    void report_current(Component& component, std::string_view what);
    void collect(SceneObject& object, bool only_live, std::vector<Component*>& out);
    // Awake (once) and on_enable for those on active objects, in execution order.
    void activate(std::vector<Component*>& components);
    void enable_tree(SceneObject& object);
    void disable_tree(SceneObject& object);
    void refresh_active(SceneObject& object, bool parent_active);
    void refresh_runnable(Component& component) noexcept;
    void enable_component(Component& component);
    void disable_component(Component& component);
    void cancel_timers(Component& component);
    void mark_destroyed(SceneObject& object);
    void detach_from_parent(SceneObject& object);
    // Cuts frame list `slot` into stretches again from entry `from` on, after
    // the entries there changed.
    void cut_stretches(std::size_t slot, std::size_t from);
    void free_destroyed();
    void compact();
    void free_graveyard() noexcept;
    // Keeps a copy of a compiled object, with its components, as a spare;
    // destroys anything else and gives back the slots.
    void free_object(SceneObject& object) noexcept;
    void delete_object(SceneObject& object) noexcept;
    void delete_component(Component& component) noexcept;
    void free_spares() noexcept;
    bool renewable(const SceneObject& object) const noexcept;
    void place(SceneObject& object, SceneObject* parent, bool active);
    SceneObject& make_object(std::string name);
    SceneObject& renew_object(SceneObject& spare, std::string name);
    void make_room_as_copy(SceneObject& object, std::uint32_t index, const SceneObject* parent, std::size_t parts);
    std::uint32_t& copies_counted(const std::string& name, const SceneObject* parent);
    Component& make_component(SceneObject& object, const ComponentClass& type);
    void renew(Component& spare);
    void drop_renewing() noexcept;
    SlotPool& pool_of(const ComponentClass& type);
    void link(SceneObject& object);
    void unlink(SceneObject& object);
    // Whether the children of `parent` (the roots for nullptr) are in `names_`.
    static bool names_children(const SceneObject* parent) noexcept;

    Runtime& runtime_;
    const ClassCatalog& classes_;
    const Time& time_;
    const Trace& trace_;
    const Log& log_;
    HandleTable handles_;
    std::map<std::string, std::uint32_t, std::less<>> copies_made_;  // by parent path + "/" + name
    std::string copy_key_;                                           // reused: naming a copy builds no key
    std::string copy_candidate_;                                     // reused: nor its name
    NameIndex names_;  // the roots, and the children of parents that copies were named under
    TagIndex tags_;
    // Objects, their transforms and each class's components lie in pools of
    // their own, densely and in creation order, so that a frame list walks
    // its components and their transforms forwards through memory. The world
    // constructs and destroys what it puts in them.
    SlotPool object_pool_{sizeof(SceneObject), alignof(SceneObject)};
    TransformPool transform_pool_{transform_clock_};
    std::vector<Owned<SlotPool>> component_pools_;  // by ComponentClass::id
    SceneObject* first_ = nullptr;                  // creation order, through next_/previous_
    SceneObject* last_ = nullptr;
    std::vector<Component*> unstarted_;  // enabled on an active object, not yet started
    std::vector<Component*> starting_;   // the start step's own list, reused
    // A frame callback's components in run order, and that order cut into
    // stretches of consecutive components of one class: each stretch is
    // walked by its class's own loop, so a frame makes one indirect call a
    // stretch instead of a virtual call a component, in the same order.
    // Where the list's components also lie one after another in their pool
    // (objects made together, as a scene or a template's copies are), the
    // stretch is dense and walked through the pool instead of the list.
    struct FrameList {
        struct Stretch {
            std::size_t begin;
            std::size_t end;
            ComponentClass::FrameLoop loop;
            ComponentClass::DenseLoop dense;  // nullptr: walked through the list
        };
        std::vector<Component*> components;
        std::vector<Stretch> stretches;
    };
    std::array<FrameList, frame_callback_count> frame_lists_;
    std::vector<std::vector<Component*>> by_class_;  // by ComponentClass::id, creation order
    std::vector<SceneObject*> doomed_;               // objects with a destruction requested
    std::vector<SceneObject*> destroyed_;            // marked, not yet taken out of the scene
    // Destroyed objects wait here until the lists that may still name their
    // components are compacted, which happens once enough have gathered.
    std::vector<SceneObject*> graveyard_;
    std::size_t graveyard_components_ = 0;
    std::size_t live_components_ = 0;
    std::vector<Component*> scratch_;  // reused by activation, so re-activating allocates nothing
    // Gone copies of compiled objects, whole, by (source, index).
    struct Spares {
        std::vector<SceneObject*> objects;
        std::size_t made = 0;  // copies made new, live or spare: room for each
    };
    std::map<std::pair<const void*, std::uint32_t>, Spares> spare_copies_;
    // The components of the spare being made new, handed out again in order
    // as they are added to it.
    SceneObject* renewing_ = nullptr;
    std::vector<Component*> renewing_components_;
    std::size_t renewing_next_ = 0;
    // Renewable components that outlived their object's copy, by ComponentClass::id.
    std::vector<std::vector<Component*>> spare_components_;
    std::size_t copy_objects_ = 0;  // objects made for copies since the scene was laid out
    std::uint64_t next_sequence_ = 1;
    // From 1: a transform written before any reading is later than the 0 of
    // a watcher that has never read it.
    std::uint64_t transform_clock_ = 1;
    RoutineScheduler routines_;
    InvokeTimers invokes_;
};

template <class Visit>
void World::for_each_component_of_class(const ComponentClass& type, Visit&& visit) const {
    auto live = [](const Component* c) { return !c->destroyed_ && c->object().active_in_hierarchy_; };
    const auto& family = type.family();
    if (family.size() == 1) {
        if (type.id() >= by_class_.size()) return;
        const auto& list = by_class_[type.id()];
        for (std::size_t i = 0; i < list.size(); ++i)
            if (live(list[i])) visit(*list[i]);
        return;
    }
    // Merge the family's lists by creation order; a family is a handful of classes.
    constexpr std::size_t most = 16;
    std::size_t next[most] = {};
    const std::size_t count = family.size() < most ? family.size() : most;
    for (;;) {
        const Component* best = nullptr;
        std::size_t best_list = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t id = family[k]->id();
            if (id >= by_class_.size() || next[k] >= by_class_[id].size()) continue;
            const Component* candidate = by_class_[id][next[k]];
            if (best == nullptr || candidate->record().sequence < best->record().sequence) {
                best = candidate;
                best_list = k;
            }
        }
        if (best == nullptr) return;
        ++next[best_list];
        if (live(best)) visit(*const_cast<Component*>(best));
    }
}

template <class T>
T& SceneObject::add_component() {
    const ComponentClass* type = world_.classes().find(typeid(T));
    if (type == nullptr) throw std::logic_error(std::string("component class not registered: ") + typeid(T).name());
    return static_cast<T&>(add_component(*type));
}

}  // namespace engine
