/*
 * Gives a scene node its lookups, its cached path and its message delivery. Changes to name, tag,
 * activity, parent and components are passed on to the World, while searches read the node's own
 * child and component lists. The path is built lazily from the parent's, so it must be forgotten
 * for a whole subtree once a name or parent above changes.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/MethodArg.h"
#include "engine/core/World.h"

namespace engine {

HandleTable& handle_table_of(const SceneObject& target) { return target.world().handles(); }
HandleTable::Handle handle_of(const SceneObject& target) { return target.handle_; }

SceneObject::SceneObject(World& world, std::string name, Transform& transform)
    : world_(world), name_(std::move(name)), transform_(transform) {}

SceneObject::~SceneObject() = default;

Runtime& SceneObject::runtime() const noexcept { return world_.runtime(); }

void SceneObject::set_tag(std::string tag) { world_.set_tag(*this, std::move(tag)); }

void SceneObject::set_active(bool active) { world_.set_active(*this, active); }

void SceneObject::set_parent(SceneObject* parent, bool keep_world_pose) {
    world_.set_parent(*this, parent, keep_world_pose);
}

// Resolves one segment per call: "A/B" looks for children named "A" and asks each for "B". When
// siblings share a name, a failed search below one moves on to the next.
SceneObject* SceneObject::find_child(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* child : children_) {
        if (child->destroyed_ || child->name_ != head) continue;
        if (slash == std::string_view::npos) return child;
        if (SceneObject* found = child->find_child(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void SceneObject::set_name(std::string name) { world_.set_name(*this, name); }

const std::string& SceneObject::path() const {
    // A finished path holds at least a slash, so empty can only mean not yet made.
    if (!path_.empty()) return path_;
    // Built in place: a path made again after a rename or a move reuses the
    // room of the one before.
    if (parent_ != nullptr) path_ = parent_->path();
    path_ += '/';
    path_ += name_;
    return path_;
}

void SceneObject::forget_paths() noexcept {
    path_.clear();
    for (SceneObject* child : children_) child->forget_paths();
}

Component* SceneObject::get_component(const ComponentClass& type) const noexcept {
    for (const auto& component : components_)
        if (component->component_class().is_a(type)) return component;
    return nullptr;
}

Component& SceneObject::add_component(const ComponentClass& type) { return world_.add_component(*this, type); }

void SceneObject::send_message(std::string_view method, const MethodArg& arg) {
    // Index loop: a receiver may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Refers to the component itself, not its place in the vector, so growth during the call
        // is harmless. The size is reread each round, so components added meanwhile are reached
        // too.
        Component& component = *components_[i];
        if (const Method* bound = component.component_class().find_method(method))
            world_.call(component, bound->name, [&] { bound->call(component, arg); });
    }
}

void SceneObject::send_message(std::string_view method) { send_message(method, MethodArg{}); }

}  // namespace engine
