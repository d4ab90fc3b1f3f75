#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/motion/Roster.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/FrameStepper.h"

namespace engine {

class Collider;
class Component;
class RigidBody;
class Runtime;
class SceneObject;
class WheelCollider;

// The runtime's physics world and the components in it. Made by the first
// rigid body, collider or wheel that needs it, so a game that never has one
// makes no world. In each fixed step, after fixed_update:
//
//   1. transforms that game code moved since the last step move their bodies
//      and colliders (a dynamic body keeps its velocity; a kinematic body is
//      driven to its transform, pushing dynamic bodies on the way);
//   2. one physics step;
//   3. dynamic bodies that moved move their objects' transforms;
//   4. trigger and collision callbacks, in the world's order of contacts,
//      to the components of both objects (and of the bodies they belong to).
class PhysicsScene final : public FrameStepper {
public:
    // Made, and stepped by the runtime, on first use.
    static PhysicsScene& of(Runtime& runtime);
    // Null while nothing has needed physics.
    static PhysicsScene* find(Runtime& runtime);

    explicit PhysicsScene(Runtime& runtime);
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;
    ~PhysicsScene() override;

    Runtime& runtime() const noexcept { return runtime_; }
    PhysicsWorld& world() noexcept { return world_; }
    const PhysicsWorld& world() const noexcept { return world_; }
    std::size_t body_count() const noexcept { return bodies_.size(); }
    std::size_t collider_count() const noexcept { return colliders_.size(); }

    // What a collider hands the world as its user value, and back.
    static std::uint64_t user_of(const Collider& collider) noexcept;
    Collider* collider(std::uint64_t user) const noexcept;
    // The component of a body of this world, or null.
    RigidBody* owner(BodyId body) const noexcept;

    // What copies of trees may need once they play, all alive at once.
    struct Room {
        std::size_t bodies = 0;
        std::size_t colliders = 0;
        std::size_t colliders_per_body = 0;
        // For `copies` copies of `copy` (made, not yet woken): its bodies,
        // its colliders, and a body of its own for each collider, as a
        // ragdoll's parts get one each when they fall.
        void add(const SceneObject& copy, std::size_t copies);
    };
    // Room made ahead (as a scene loads) for that much besides what is in the
    // scene now, so that none of it allocates when it comes.
    void reserve(const Room& room);

    // Kept by the components while they are enabled on an active object.
    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(WheelCollider& wheel);
    void remove(WheelCollider& wheel);

    void fixed_step() override;

private:
    void follow_transforms();
    void move_objects();
    void send_contacts();
    void send(const ContactEvent& event, bool to_a);

    Runtime& runtime_;
    PhysicsWorld world_;
    Roster<RigidBody> bodies_;
    Roster<Collider> colliders_;
    Roster<WheelCollider> wheels_;
    std::vector<RigidBody*> owners_;  // by BodyId::index
    struct Nested {
        RigidBody* body;
        int depth;
        std::size_t order;
    };
    std::vector<Nested> nested_;  // reused by each step
    // The transform clock right after the objects last took their bodies'
    // poses: writes after it are game code's.
    std::uint64_t synced_at_ = 0;
};

}  // namespace engine
