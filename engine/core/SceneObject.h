#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentClass.h"
#include "engine/core/Handles.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Runtime;
class World;
struct MethodArg;
struct TagMembers;

// A named node of the scene: tag, layer, active flag, transform, components
// and children. Objects are created and destroyed through the World.
class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const noexcept { return name_; }
    void set_name(std::string name);
    const std::string& tag() const noexcept { return tag_; }
    void set_tag(std::string tag);
    // Its index among the layers of the content's layers.yaml.
    int layer() const noexcept { return layer_; }
    void set_layer(int layer) noexcept { layer_ = layer; }

    bool active_self() const noexcept { return active_self_; }
    bool active_in_hierarchy() const noexcept { return active_in_hierarchy_; }
    void set_active(bool active);

    Transform& transform() noexcept { return transform_; }
    const Transform& transform() const noexcept { return transform_; }

    SceneObject* parent() const noexcept { return parent_; }
    const std::vector<SceneObject*>& children() const noexcept { return children_; }
    void set_parent(SceneObject* parent, bool keep_world_pose = true);
    // Child by relative path "A/B" (any active state), or nullptr.
    SceneObject* find_child(std::string_view path) const;
    // "/Canvas/Loading": the path used by content files and the trace. Made
    // on first use and kept until a rename or a new parent above changes it,
    // so that a component tracing its changes every frame builds no string.
    const std::string& path() const;

    const std::vector<Component*>& components() const noexcept { return components_; }
    // The first component of `type` or a class derived from it.
    Component* get_component(const ComponentClass& type) const noexcept;
    template <class T>
    T* get_component() const {
        for (const auto& component : components_)
            if (auto* match = dynamic_cast<T*>(component)) return match;
        return nullptr;
    }
    // Depth first over this object and its children; inactive children only when asked.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (T* own = get_component<T>()) return own;
        for (SceneObject* child : children_) {
            if (!include_inactive && !child->active_self()) continue;
            if (T* found = child->get_component_in_children<T>(include_inactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    T& add_component();
    Component& add_component(const ComponentClass& type);

    // Calls `method` on every component of this object that binds it; no
    // receiver is required.
    void send_message(std::string_view method, const MethodArg& arg);
    void send_message(std::string_view method);

    bool destroy_pending() const noexcept { return destroy_at_ >= 0.0; }
    Runtime& runtime() const noexcept;
    World& world() const noexcept { return world_; }

private:
    friend class World;
    friend class NameIndex;
    friend class TagIndex;
    friend HandleTable::Handle handle_of(const SceneObject&);
    SceneObject(World& world, std::string name, Transform& transform);
    // Its own path and those of everything below it are made afresh.
    void forget_paths() noexcept;

    World& world_;
    std::string name_;
    mutable std::string path_;  // empty until path() is first asked for
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;  // kept current by the World
    bool live_ = false;                // awake has been delivered to this tree
    bool keep_across_loads_ = false;
    bool destroyed_ = false;
    bool children_named_ = false;  // its children are in the world's NameIndex
    double destroy_at_ = -1.0;  // game time of a requested destruction
    std::uint64_t sequence_ = 0;
    HandleTable::Handle handle_{};
    SceneObject* previous_ = nullptr;  // creation order among the world's objects
    SceneObject* next_ = nullptr;
    // In the world's pool of transforms rather than here, so that the
    // transforms that updates read lie densely, away from names and lists.
    Transform& transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<Component*> components_;  // owned; the world makes and frees them
    // The world's NameIndex chains its objects through these: the next in
    // the bucket, and the pointer that points here (null: not indexed).
    SceneObject* name_next_ = nullptr;
    SceneObject** name_link_ = nullptr;
    // Its place among the objects of its tag in the world's TagIndex (no
    // members: not listed).
    TagMembers* tag_members_ = nullptr;
    SceneObject* tag_previous_ = nullptr;
    SceneObject* tag_next_ = nullptr;
    // The compiled object this one is a copy of, and the components it gave.
    const void* copy_source_ = nullptr;
    std::uint32_t copy_index_ = 0;
    std::uint32_t copy_parts_ = 0;
};

}  // namespace engine
