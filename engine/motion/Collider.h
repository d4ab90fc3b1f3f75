#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/ColliderSettings.h"
#include "engine/physics/PhysicsIds.h"
#include "engine/physics/Pose.h"

namespace engine {

template <class T>
class Binder;
template <class T>
class Roster;
class PhysicsScene;
class RigidBody;

// The shape of an object for physics: the common part of the box, sphere,
// capsule and mesh colliders. A collider moves with the rigid body on its
// object or the nearest ancestor; without one it is static. Its size follows
// its object's scale. A trigger reports overlaps (on_trigger_enter/stay/
// exit) and pushes nothing; a solid collider reports collisions
// (on_collision_enter/exit) to the components of both objects.
//
// `walkable` marks static level geometry that navigation agents may walk
// on; every other static solid collider is an obstacle to them.
class Collider : public Component {
    ENGINE_COMPONENT(Collider, Component)
public:
    static void bind(Binder<Collider>& b);

    bool is_trigger() const noexcept { return is_trigger_; }
    bool walkable() const noexcept { return walkable_; }

    // The body it moves with, or null while it is static.
    RigidBody* attached_rigid_body() const noexcept;
    // Static: no enabled rigid body on its object or an ancestor.
    bool is_static() const;
    // Its shape in world units, about `shape_pose()`.
    ColliderShape world_shape() const;
    // The world pose of its shape's centre.
    Pose shape_pose() const;

    void on_enable() override;
    void on_disable() override;

protected:
    // The shape for an object of this (lossy) scale, in world units.
    virtual ColliderShape shape(const Vec3& scale) const = 0;
    // The shape's centre in the object's own frame, before scaling.
    virtual Vec3 center() const { return {}; }
    // Mesh colliders are static whatever their object carries.
    virtual bool follows_bodies() const noexcept { return true; }
    // For subclasses whose shape fields change: hands the new shape over.
    void reshape();

private:
    friend class Roster<Collider>;
    friend class PhysicsScene;
    friend class RigidBody;

    // The body it should move with now, and its pose in that body's frame
    // (the world's when static).
    struct Placement {
        RigidBody* body;
        Pose pose;
    };

    ColliderSettings settings() const;
    Placement placement() const;
    // Moves it onto the right body after bodies come or go around it.
    void refresh_body();
    void move_to(const Placement& placed);
    // Keeps it where its transform (and its layer) say, when they changed after `since`.
    void follow_transform(std::uint64_t since);
    // Takes its pose, scale and body afresh.
    void replace();

    bool is_trigger_ = false;
    bool walkable_ = false;
    PhysicsScene* scene_ = nullptr;  // set while it is in the world
    ColliderId id_;
    Ref<RigidBody> body_;
    Pose pose_;
    Vec3 scale_;
    int layer_ = 0;
    std::uint64_t synced_ = 0;  // transform clock when it last matched its transform
    std::size_t slot_ = 0;      // in the scene's list
};

}  // namespace engine
