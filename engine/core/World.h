#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handles.h"
#include "engine/core/SceneObject.h"

namespace engine {

class ClassInfo;
class Runtime;

// The live objects of the loaded scene and those kept across loads, with
// their lifecycle: awake and on_enable on activation, start before a
// component's first frame, the per-frame hook lists, and destruction at the
// end of the frame. Every callback runs through `call`, which turns an
// exception into a logged error so the game goes on.
class World {
public:
    explicit World(Runtime& runtime) : runtime_(runtime) {}
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    HandleTable& handles() noexcept { return handles_; }

    // A new object (active, untagged) that receives awake and on_enable only
    // once `wake` is called for it or an ancestor.
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    Component& add_component(SceneObject& object, const ClassInfo& info);
    // Awake and on_enable for trees built with `create`: component by
    // component in execution order, then depth first in creation order, so
    // each awake finds every object of the trees configured. After this,
    // components added to them wake at once.
    void wake(SceneObject& root);
    void wake(const std::vector<SceneObject*>& roots);

    void set_active(SceneObject& object, bool active);
    void set_enabled(Component& component, bool enabled);
    void set_parent(SceneObject& object, SceneObject* parent, bool keep_world_pose);
    void set_tag(SceneObject& object, std::string tag);

    // Destroys `object` and everything below it at the end of the frame in
    // which `delay` seconds of game time have passed; the earliest request
    // governs.
    void destroy(SceneObject& object, float delay = 0.0f);
    // Destroys at once: disable, on_destroy, and freeing of the whole tree.
    void destroy_now(SceneObject& object);
    void keep_across_loads(SceneObject& object);
    // Destroys every object not kept across loads (a scene switch), and
    // whatever their on_destroy calls instantiate.
    void clear_scene();

    // Frame steps.
    void start_pending();
    void run_hook(Hook hook);
    void destroy_due(double time);

    // Lookups find active objects only, in scene order.
    SceneObject* find(std::string_view name) const;
    SceneObject* find_with_tag(std::string_view tag) const;
    std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
    // Any active state: for content paths and scripted input.
    SceneObject* find_by_path(std::string_view path) const;
    template <class T>
    T* find_object_of_type() const {
        for (const auto& object : objects_) {
            if (object->destroyed_ || !object->active_in_hierarchy()) continue;
            if (T* found = object->get_component<T>()) return found;
        }
        return nullptr;
    }
    // Calls `visit` with every component of type T on an active object, in
    // scene order, without building a list: fit for a per-frame poll.
    template <class T, class Visit>
    void for_each_object_of_type(Visit&& visit) const {
        for (const auto& object : objects_) {
            if (object->destroyed_ || !object->active_in_hierarchy()) continue;
            for (const auto& component : object->components())
                if (T* match = dynamic_cast<T*>(component.get())) visit(*match);
        }
    }
    template <class T>
    std::vector<T*> find_objects_of_type() const {
        std::vector<T*> found;
        for_each_object_of_type<T>([&found](T& match) { found.push_back(&match); });
        return found;
    }
    // First component of `info`'s class on an active object, in scene order.
    Component* find_component_of_class(const ClassInfo& info) const;

    const std::vector<std::unique_ptr<SceneObject>>& objects() const noexcept { return objects_; }
    std::vector<SceneObject*> roots() const;

    // Runs one callback of `component`, logging instead of propagating failures.
    template <class F>
    void call(Component& component, const char* hook, F&& body) {
        try {
            body();
        } catch (const std::exception& failure) {
            report(component, hook, failure.what());
        } catch (...) {
            report(component, hook, "unknown exception");
        }
    }

private:
    friend class SceneObject;

    void report(Component& component, const char* hook, const char* what);
    void make_live(SceneObject& object, std::vector<Component*>& components);
    void collect_live(SceneObject& object, std::vector<Component*>& components);
    // Awake (once) and on_enable for those on active objects, in execution order.
    void activate(std::vector<Component*>& components);
    void enable_tree(SceneObject& object);
    void disable_tree(SceneObject& object);
    void refresh_active(SceneObject& object, bool parent_active);
    void enable_component(Component& component);
    void disable_component(Component& component);
    void mark_destroyed(SceneObject& object);
    void free_destroyed();
    void index_tag(SceneObject& object);
    void unindex_tag(SceneObject& object);

    Runtime& runtime_;
    HandleTable handles_;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
    std::map<std::string, std::vector<SceneObject*>, std::less<>> tags_;
    std::vector<Component*> unstarted_;
    std::vector<Component*> hook_lists_[3];
    std::vector<SceneObject*> doomed_;  // objects with a destruction requested
    std::uint64_t next_sequence_ = 1;
    bool has_destroyed_ = false;
};

}  // namespace engine
