#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/binding/ClassInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

std::size_t hook_slot(Hook hook) {
    switch (hook) {
        case hook_update: return 0;
        case hook_fixed_update: return 1;
        case hook_late_update: return 2;
    }
    return 0;
}

}  // namespace

World::~World() {
    // Destructors of components may still read their objects; free in
    // reverse creation order without calling hooks (the runtime is going away).
    while (!objects_.empty()) objects_.pop_back();
}

SceneObject& World::create(std::string name, SceneObject* parent) {
    // A child of a destroyed object would outlive it with a dangling parent.
    if (parent != nullptr && parent->destroyed_)
        throw std::logic_error("cannot create " + name + " under " + parent->path() + ": it is being destroyed");
    auto object = std::unique_ptr<SceneObject>(new SceneObject(runtime_, std::move(name)));
    SceneObject& created = *object;
    created.sequence_ = next_sequence_++;
    created.handle_ = handles_.issue(&created);
    objects_.push_back(std::move(object));
    index_tag(created);
    // Not live even under a live parent: the builder configures and poses the
    // new tree before `wake`, so no awake may run while it is half made.
    if (parent != nullptr) {
        created.parent_ = parent;
        parent->children_.push_back(&created);
        created.active_in_hierarchy_ = parent->active_in_hierarchy_;
    }
    return created;
}

Component& World::add_component(SceneObject& object, const ClassInfo& info) {
    // It would be freed with the object while still listed to start.
    if (object.destroyed_)
        throw std::logic_error("cannot add " + info.name() + " to " + object.path() + ": it is being destroyed");
    std::unique_ptr<Component> made = info.create();
    Component& component = *made;
    component.object_ = &object;
    component.class_ = &info;
    component.sequence_ = next_sequence_++;
    component.handle_ = handles_.issue(&component);
    object.components_.push_back(std::move(made));
    unstarted_.push_back(&component);
    if (object.live_ && object.active_in_hierarchy_) {
        component.awoken_ = true;
        call(component, "awake", [&] { component.awake(); });
        if (component.enabled_ && !component.destroyed_ && object.active_in_hierarchy_) enable_component(component);
    }
    return component;
}

void World::wake(SceneObject& root) { wake(std::vector<SceneObject*>{&root}); }

void World::wake(const std::vector<SceneObject*>& roots) {
    std::vector<Component*> components;
    for (SceneObject* root : roots) make_live(*root, components);
    activate(components);
}

void World::make_live(SceneObject& object, std::vector<Component*>& components) {
    object.live_ = true;
    for (const auto& component : object.components_) components.push_back(component.get());
    for (SceneObject* child : object.children_) make_live(*child, components);
}

void World::collect_live(SceneObject& object, std::vector<Component*>& components) {
    // A tree made by `create` and not yet woken waits for its `wake`.
    if (!object.live_) return;
    for (const auto& component : object.components_) components.push_back(component.get());
    for (SceneObject* child : object.children_) collect_live(*child, components);
}

void World::activate(std::vector<Component*>& components) {
    // A catalogue that others read in their awake declares a lower order.
    std::stable_sort(components.begin(), components.end(), [](const Component* a, const Component* b) {
        return a->class_info().execution_order() < b->class_info().execution_order();
    });
    for (Component* component : components) {
        // An earlier awake may have deactivated the object, or activated it
        // and so woken this component already.
        const SceneObject& object = *component->object_;
        if (component->destroyed_ || !object.active_in_hierarchy_) continue;
        if (!component->awoken_) {
            component->awoken_ = true;
            call(*component, "awake", [&] { component->awake(); });
        }
        if (component->enabled_ && !component->enabled_called_ && !component->destroyed_ && object.active_in_hierarchy_)
            enable_component(*component);
    }
}

void World::enable_component(Component& component) {
    component.enabled_called_ = true;
    call(component, "on_enable", [&] { component.on_enable(); });
}

void World::disable_component(Component& component) {
    component.enabled_called_ = false;
    runtime_.routines().stop_all(component);
    call(component, "on_disable", [&] { component.on_disable(); });
}

void World::enable_tree(SceneObject& object) {
    std::vector<Component*> components;
    collect_live(object, components);
    activate(components);
}

void World::disable_tree(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        // A disabled component kept its routines; they end with its object's
        // presence all the same.
        if (component.enabled_called_)
            disable_component(component);
        else
            runtime_.routines().stop_all(component);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) disable_tree(*object.children_[i]);
}

void World::refresh_active(SceneObject& object, bool parent_active) {
    object.active_in_hierarchy_ = parent_active && object.active_self_;
    for (SceneObject* child : object.children_) refresh_active(*child, object.active_in_hierarchy_);
}

void World::set_active(SceneObject& object, bool active) {
    if (object.destroyed_ || object.active_self_ == active) return;
    const bool was_active = object.active_in_hierarchy_;
    object.active_self_ = active;
    if (const Trace& trace = runtime_.trace(); trace.listening()) {
        const std::string path = object.path();
        trace.emit("active", {{"path", path}, {"value", active}});
    }
    refresh_active(object, object.parent_ == nullptr || object.parent_->active_in_hierarchy_);
    if (!object.live_ || was_active == object.active_in_hierarchy_) return;
    if (object.active_in_hierarchy_)
        enable_tree(object);
    else
        disable_tree(object);
}

void World::set_enabled(Component& component, bool enabled) {
    if (component.destroyed_ || component.enabled_ == enabled) return;
    component.enabled_ = enabled;
    SceneObject& object = *component.object_;
    if (!object.live_ || !object.active_in_hierarchy_) return;
    if (enabled) {
        if (!component.awoken_) {
            component.awoken_ = true;
            call(component, "awake", [&] { component.awake(); });
        }
        if (component.enabled_ && !component.enabled_called_) enable_component(component);
    } else if (component.enabled_called_) {
        // Unlike deactivating the object, disabling a component keeps its
        // routines running.
        component.enabled_called_ = false;
        call(component, "on_disable", [&] { component.on_disable(); });
    }
}

void World::set_parent(SceneObject& object, SceneObject* parent, bool keep_world_pose) {
    if (object.parent_ == parent) return;
    if (parent != nullptr && parent->destroyed_)
        throw std::logic_error("cannot move " + object.path() + " under " + parent->path() + ": it is being destroyed");
    for (SceneObject* up = parent; up != nullptr; up = up->parent_)
        if (up == &object) throw std::logic_error("set_parent would make " + object.path() + " its own ancestor");
    const Vec3 position = object.transform_.position();
    const Quat rotation = object.transform_.rotation();
    if (object.parent_ != nullptr) std::erase(object.parent_->children_, &object);
    object.parent_ = parent;
    if (parent != nullptr) parent->children_.push_back(&object);
    if (keep_world_pose) {
        object.transform_.set_position(position);
        object.transform_.set_rotation(rotation);
    }
    const bool was_active = object.active_in_hierarchy_;
    refresh_active(object, parent == nullptr || parent->active_in_hierarchy_);
    if (!object.live_ || was_active == object.active_in_hierarchy_) return;
    if (object.active_in_hierarchy_)
        enable_tree(object);
    else
        disable_tree(object);
}

void World::index_tag(SceneObject& object) {
    auto& list = tags_[object.tag_];
    const auto at = std::upper_bound(list.begin(), list.end(), &object, [](const SceneObject* a, const SceneObject* b) {
        return a->sequence_ < b->sequence_;
    });
    list.insert(at, &object);
}

void World::unindex_tag(SceneObject& object) {
    const auto it = tags_.find(object.tag_);
    if (it != tags_.end()) std::erase(it->second, &object);
}

void World::set_tag(SceneObject& object, std::string tag) {
    if (object.tag_ == tag) return;
    unindex_tag(object);
    object.tag_ = std::move(tag);
    if (!object.destroyed_) index_tag(object);
}

void World::destroy(SceneObject& object, float delay) {
    if (object.destroyed_) return;
    const double due = runtime_.time().time() + std::max(0.0f, delay);
    if (object.destroy_at_ < 0.0) doomed_.push_back(&object);
    if (object.destroy_at_ < 0.0 || due < object.destroy_at_) object.destroy_at_ = due;
}

void World::keep_across_loads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_ != nullptr) root = root->parent_;
    root->keep_across_loads_ = true;
}

void World::mark_destroyed(SceneObject& object) {
    if (object.destroyed_) return;
    // on_disable for the whole tree first, then on_destroy, as the player
    // sees the tree go away at once.
    if (object.live_) disable_tree(object);
    object.destroyed_ = true;
    for (const auto& component : object.components_) {
        Component& c = *component;
        if (c.awoken_) call(c, "on_destroy", [&] { c.on_destroy(); });
        c.destroyed_ = true;
        runtime_.routines().stop_all(c);
        runtime_.invokes().cancel_all(c);
        handles_.release(c.handle_);
    }
    handles_.release(object.handle_);
    unindex_tag(object);
    for (std::size_t i = 0; i < object.children_.size(); ++i) mark_destroyed(*object.children_[i]);
    has_destroyed_ = true;
}

void World::destroy_now(SceneObject& object) {
    if (object.destroyed_) return;
    mark_destroyed(object);
    if (object.parent_ != nullptr && !object.parent_->destroyed_) std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
    free_destroyed();
}

void World::destroy_due(double time) {
    if (!doomed_.empty()) {
        // Index loop: an on_destroy may request more destruction.
        for (std::size_t i = 0; i < doomed_.size(); ++i) {
            SceneObject* object = doomed_[i];
            if (object->destroyed_ || object->destroy_at_ > time + Time::due_tolerance) continue;
            mark_destroyed(*object);
            if (object->parent_ != nullptr && !object->parent_->destroyed_)
                std::erase(object->parent_->children_, object);
            object->parent_ = nullptr;
        }
        std::erase_if(doomed_, [](const SceneObject* object) { return object->destroyed_; });
    }
    free_destroyed();
}

void World::free_destroyed() {
    if (!has_destroyed_) return;
    has_destroyed_ = false;
    auto gone = [](const Component* component) { return component->destroyed_; };
    std::erase_if(unstarted_, gone);
    for (auto& list : hook_lists_) std::erase_if(list, gone);
    std::erase_if(doomed_, [](const SceneObject* object) { return object->destroyed_; });
    // Children are freed with the same pass; detach them from each other
    // first so no destructor walks a freed parent.
    for (const auto& object : objects_)
        if (object->destroyed_) {
            object->children_.clear();
            object->parent_ = nullptr;
        }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& object) { return object->destroyed_; });
}

void World::clear_scene() {
    // Index loop: an on_disable or on_destroy may instantiate; what the old
    // scene makes while it goes is part of it and goes too.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject& object = *objects_[i];
        if (object.parent_ == nullptr && !object.keep_across_loads_ && !object.destroyed_) mark_destroyed(object);
    }
    free_destroyed();
}

void World::start_pending() {
    if (unstarted_.empty()) return;
    auto ready = [](const Component* component) {
        return !component->destroyed_ && !component->started_ && component->enabled_ && component->awoken_ &&
               component->object_->active_in_hierarchy_;
    };
    // Taken before any start runs: components created by a start wait for
    // the next frame.
    std::vector<Component*> due;
    for (Component* component : unstarted_)
        if (ready(component)) due.push_back(component);
    if (due.empty()) return;
    std::stable_sort(due.begin(), due.end(), [](const Component* a, const Component* b) {
        return a->class_info().execution_order() < b->class_info().execution_order();
    });
    std::vector<Component*> started;
    for (Component* component : due) {
        // An earlier start may have disabled or deactivated it.
        if (!ready(component)) continue;
        component->started_ = true;
        started.push_back(component);
        call(*component, "start", [&] { component->start(); });
    }
    if (started.empty()) return;
    std::erase_if(unstarted_, [](const Component* component) { return component->started_ || component->destroyed_; });
    // `started` is in (order, creation) order, as every hook list is.
    for (const Hook hook : {hook_update, hook_fixed_update, hook_late_update}) {
        auto& list = hook_lists_[hook_slot(hook)];
        const std::size_t old_size = list.size();
        for (Component* component : started)
            if (component->class_info().hooks() & hook) list.push_back(component);
        if (list.size() == old_size) continue;
        std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(old_size), list.end(),
                           [](const Component* a, const Component* b) {
                               const int order_a = a->class_info().execution_order();
                               const int order_b = b->class_info().execution_order();
                               if (order_a != order_b) return order_a < order_b;
                               return a->sequence_ < b->sequence_;
                           });
    }
}

void World::run_hook(Hook hook) {
    auto& list = hook_lists_[hook_slot(hook)];
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = *list[i];
        if (component.destroyed_ || !component.enabled_ || !component.object_->active_in_hierarchy_) continue;
        switch (hook) {
            case hook_update: call(component, "update", [&] { component.update(); }); break;
            case hook_fixed_update: call(component, "fixed_update", [&] { component.fixed_update(); }); break;
            case hook_late_update: call(component, "late_update", [&] { component.late_update(); }); break;
        }
    }
}

void World::report(Component& component, const char* hook, const char* what) {
    runtime_.log().error(component.describe() + " " + hook + ": " + what);
}

SceneObject* World::find(std::string_view name) const {
    for (const auto& object : objects_)
        if (!object->destroyed_ && object->active_in_hierarchy_ && object->name_ == name) return object.get();
    return nullptr;
}

SceneObject* World::find_with_tag(std::string_view tag) const {
    const auto it = tags_.find(tag);
    if (it == tags_.end()) return nullptr;
    for (SceneObject* object : it->second)
        if (object->active_in_hierarchy_) return object;
    return nullptr;
}

std::vector<SceneObject*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    const auto it = tags_.find(tag);
    if (it == tags_.end()) return found;
    for (SceneObject* object : it->second)
        if (object->active_in_hierarchy_) found.push_back(object);
    return found;
}

SceneObject* World::find_by_path(std::string_view path) const {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view root_name = path.substr(0, slash);
    for (const auto& object : objects_) {
        if (object->destroyed_ || object->parent_ != nullptr || object->name_ != root_name) continue;
        if (slash == std::string_view::npos) return object.get();
        if (SceneObject* found = object->find_child(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Component* World::find_component_of_class(const ClassInfo& info) const {
    for (const auto& object : objects_) {
        if (object->destroyed_ || !object->active_in_hierarchy_) continue;
        for (const auto& component : object->components_)
            if (&component->class_info() == &info) return component.get();
    }
    return nullptr;
}

std::vector<SceneObject*> World::roots() const {
    std::vector<SceneObject*> found;
    for (const auto& object : objects_)
        if (!object->destroyed_ && object->parent_ == nullptr) found.push_back(object.get());
    return found;
}

}  // namespace engine
