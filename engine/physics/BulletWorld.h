#pragma once

// Private to engine/physics: the Bullet side of PhysicsWorld. Nothing outside
// this folder includes it, so Bullet's headers stay here.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/BoxGrid.h"
#include "engine/physics/GridBroadphase.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

inline btVector3 to_bt(const Vec3& v) noexcept { return {v.x, v.y, v.z}; }
inline btQuaternion to_bt(const Quat& q) noexcept { return {q.x, q.y, q.z, q.w}; }
inline btTransform to_bt(const Pose& pose) noexcept { return btTransform(to_bt(pose.rotation), to_bt(pose.position)); }
inline Vec3 to_vec3(const btVector3& v) noexcept { return {v.x(), v.y(), v.z()}; }
inline Quat to_quat(const btQuaternion& q) noexcept { return {q.x(), q.y(), q.z(), q.w()}; }
inline Pose to_pose(const btTransform& t) { return {to_vec3(t.getOrigin()), to_quat(t.getRotation())}; }

// A record handed out again starts as a new one; only the room of its lists
// (and a body's kinematic target, set afresh when used) is kept, so that a
// body or collider made again allocates nothing.
template <class Record>
void renew(Record& record) {
    record = Record{};
}

// Records behind generation-checked ids. Records live behind pointers so
// Bullet may keep pointers into them while the table grows. An erased record
// waits to be handed out again by `make`.
template <class Record, class Id>
class Slots {
public:
    std::unique_ptr<Record> make() {
        if (spares_.empty()) return std::make_unique<Record>();
        std::unique_ptr<Record> record = std::move(spares_.back());
        spares_.pop_back();
        return record;
    }
    // Spare records made ahead for `more` to come, and room for them in the
    // table, so that making and inserting them later allocates nothing.
    // Every record, in use or spare, is readied by `prepare`: one in use now
    // is a spare later.
    template <class Prepare>
    void reserve(std::size_t more, Prepare&& prepare) {
        spares_.reserve(more);
        while (spares_.size() < more) spares_.push_back(std::make_unique<Record>());
        slots_.reserve(slots_.size() + spares_.size());
        free_.reserve(slots_.capacity());
        spares_.reserve(slots_.capacity());
        for (const std::unique_ptr<Record>& spare : spares_) prepare(*spare);
        for (const Slot& slot : slots_)
            if (slot.record) prepare(*slot.record);
    }
    Id insert(std::unique_ptr<Record> record) {
        std::uint32_t index;
        if (free_.empty()) {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
            // Erasing then never grows a list.
            free_.reserve(slots_.capacity());
            spares_.reserve(slots_.capacity());
        } else {
            index = free_.back();
            free_.pop_back();
        }
        Slot& slot = slots_[index];
        slot.record = std::move(record);
        ++slot.generation;
        return {index, slot.generation};
    }
    void erase(Id id) {
        at(id);
        std::unique_ptr<Record>& record = slots_[id.index].record;
        renew(*record);
        spares_.push_back(std::move(record));
        free_.push_back(id.index);
    }
    Record* find(Id id) const noexcept {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.record.get() : nullptr;
    }
    Record& at(Id id) const {
        if (Record* record = find(id)) return *record;
        throw std::out_of_range(std::string(kind_name()) + " " + std::to_string(id.index) + "#" +
                                std::to_string(id.generation) + " is not in the physics world");
    }
    Record& operator[](std::uint32_t index) const noexcept { return *slots_[index].record; }
    Id id(std::uint32_t index) const noexcept { return {index, slots_[index].generation}; }
    std::size_t size() const noexcept { return slots_.size(); }

private:
    static constexpr const char* kind_name() noexcept {
        if constexpr (std::is_same_v<Id, BodyId>)
            return "body";
        else if constexpr (std::is_same_v<Id, ColliderId>)
            return "collider";
        else
            return "wheel";
    }
    struct Slot {
        std::unique_ptr<Record> record;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<std::unique_ptr<Record>> spares_;
};

// Gives Bullet a kinematic body's target, from which it derives the body's
// velocity over the step.
class KinematicTarget final : public btMotionState {
public:
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& transform) const override { transform = target; }
    void setWorldTransform(const btTransform&) override {}
};

// Bullet's solver, whose working lists can be given room ahead for a
// scene's busiest step: they grow only when a step has more contacts than
// any before, some of them to exactly that many. It meets the contacts of
// a group in the creation order of what touches (PhysicsContacts.cpp),
// whatever order the broadphase found their pairs in.
class ContactSolver final : public btSequentialImpulseConstraintSolver {
public:
    explicit ContactSolver(const PhysicsWorld::Impl& world) : world_(world) {}
    btScalar solveGroup(btCollisionObject** bodies, int body_count, btPersistentManifold** manifolds,
                        int manifold_count, btTypedConstraint** constraints, int constraint_count,
                        const btContactSolverInfo& info, btIDebugDraw* debug, btDispatcher* dispatcher) override;
    void reserve(int bodies, int contacts) {
        m_tmpSolverBodyPool.reserve(bodies + 1);
        m_tmpSolverContactConstraintPool.reserve(contacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * contacts);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(contacts);
        m_orderTmpConstraintPool.reserve(contacts);
        m_orderFrictionConstraintPool.reserve(2 * contacts);
    }

private:
    const PhysicsWorld::Impl& world_;
};

// What a btCollisionObject stands for: its user index says which table,
// user index 2 the slot.
enum class ObjectKind : int { body = 1, collider = 2 };

struct BodyRecord {
    BodySettings settings;
    std::uint32_t sequence = 0;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<KinematicTarget> kinematic_target;
    // From the body object's frame to Bullet's body frame (centre of mass,
    // principal axes).
    btTransform center_of_mass = btTransform::getIdentity();
    btVector3 unit_inertia{1, 1, 1};            // principal inertia per kilogram
    std::vector<std::uint32_t> colliders;       // every attached collider, in creation order
    std::vector<std::uint32_t> shape_children;  // enabled solid ones, in the order of the body's shape
    std::vector<std::uint32_t> wheels;          // in creation order
    LayerMask query_layers = 0;                 // the layers of its shape children
    btVector3 velocity_before_step{0, 0, 0};
    bool kinematic_moved = false;
    bool wheels_placed = true;  // its wheels' poses follow its own; worked out when asked for
};

inline void renew(BodyRecord& body) {
    auto colliders = std::move(body.colliders);
    auto shape_children = std::move(body.shape_children);
    auto wheels = std::move(body.wheels);
    auto kinematic_target = std::move(body.kinematic_target);
    body = BodyRecord{};
    body.kinematic_target = std::move(kinematic_target);
    colliders.clear();
    shape_children.clear();
    wheels.clear();
    body.colliders = std::move(colliders);
    body.shape_children = std::move(shape_children);
    body.wheels = std::move(wheels);
}

struct ColliderRecord {
    ColliderSettings settings;
    std::uint32_t sequence = 0;
    BodyId body;
    Pose pose;  // relative to the body object, or in the world when static
    bool enabled = true;
    bool in_world = false;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btCollisionShape> shape;
    // Static colliders and triggers are objects of their own; a body's solid
    // colliders are part of its shape.
    std::unique_ptr<btCollisionObject> object;
    btDbvtNode* ground_leaf = nullptr;  // a static solid one's place in the ground tree
    int rider_id = 0;                   // a riding trigger's: the broadphase id it stands in for
};

struct WheelRecord {
    WheelSettings settings;
    BodyId body;
    float motor_torque = 0.0f;
    float brake_torque = 0.0f;
    Quat steer_turn = Quat::identity();  // the turn the steering angle makes about the body's up axis
    float spin_speed = 0.0f;             // radians per second, positive rolling forward
    float spin_angle = 0.0f;             // degrees
    float suspension_length = 0.0f;
    WheelState state;
    // Contact of the step being solved, and what stays the same through its
    // rounds of grip impulses: the lever arms from the centres of mass (the
    // impulses change velocities, not poses) and the impulse denominators.
    btVector3 contact_point{0, 0, 0};
    btVector3 forward{0, 0, 0};
    btVector3 sideways{0, 0, 0};
    btVector3 arm{0, 0, 0};
    btVector3 ground_arm{0, 0, 0};
    btRigidBody* ground = nullptr;  // only when dynamic
    float spin_inertia = 0.0f;
    float hold = 0.0f;  // brake and rolling resistance, as an impulse
    float k_forward = 0.0f;
    float k_sideways = 0.0f;
    float friction_limit_forward = 0.0f;
    float friction_limit_sideways = 0.0f;
    float impulse_forward = 0.0f;
    float impulse_sideways = 0.0f;
    float impulse_brake = 0.0f;
    // The ground leaves near where the wheel last looked, as long as the
    // ground tree has not changed since near_ground_changes (a count the
    // tree never reaches until the wheel has looked): a ray whose box lies
    // within near_box can meet only near_leaf (none when null), or several
    // when near_crowded.
    bool near_crowded = false;
    const btDbvtNode* near_leaf = nullptr;
    btDbvtVolume near_box;
    std::uint64_t near_ground_changes = ~std::uint64_t{0};
};

// A pair of colliders touching after a step, keyed by their creation order.
struct TouchingPair {
    std::uint64_t key = 0;  // sequence of a << 32 | sequence of b
    bool trigger = false;
    ContactEvent event;  // kind filled in when reported

    friend bool operator<(const TouchingPair& x, const TouchingPair& y) noexcept {
        return x.key != y.key ? x.key < y.key : x.trigger < y.trigger;
    }
    friend bool same_pair(const TouchingPair& x, const TouchingPair& y) noexcept {
        return x.key == y.key && x.trigger == y.trigger;
    }
};

// The broadphase's own test of a ray against a proxy's box, made with the
// same numbers as its walk makes it, so that a proxy passes
// here exactly when the walk would have offered it.
class BroadphaseRay {
public:
    BroadphaseRay(const btVector3& from, const btVector3& to) : from_(from) {
        btVector3 direction = to - from;
        direction.normalize();
        for (int axis = 0; axis < 3; ++axis) {
            inverse_[axis] = direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
            signs_[axis] = inverse_[axis] < 0.0f;
        }
        lambda_max_ = direction.dot(to - from);
    }

    bool crosses(const btCollisionObject& object) const {
        const btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
        return crosses(proxy.m_aabbMin, proxy.m_aabbMax);
    }
    // As the walk tests a leaf of a tree, which it reaches whenever the leaf
    // passes: every box above it holds it.
    bool crosses(const btDbvtVolume& volume) const { return crosses(volume.Mins(), volume.Maxs()); }
    bool crosses(const btVector3& min, const btVector3& max) const {
        const btVector3 bounds[2] = {min, max};
        btScalar enter = 1.0f;
        return btRayAabb2(from_, inverse_, signs_, bounds, enter, 0.0f, lambda_max_);
    }

    // Walks a tree with every box grown by `margin`.
    void walk(const btDbvt& tree, float margin, btAlignedObjectArray<const btDbvtNode*>& stack,
              btDbvt::ICollide& policy) const {
        const btVector3 grow(margin, margin, margin);
        tree.rayTestInternal(tree.m_root, from_, from_, inverse_, const_cast<unsigned int*>(signs_), lambda_max_, -grow,
                             grow, stack, policy);
    }

private:
    btVector3 from_;
    btVector3 inverse_;
    unsigned int signs_[3] = {0, 0, 0};
    btScalar lambda_max_ = 0.0f;
};

// Hands the object of each static collider that a walk of the ground tree
// meets to `take`.
template <class Take>
class GroundColliders final : public btDbvt::ICollide {
public:
    explicit GroundColliders(Take& take) : take_(take) {}
    void Process(const btDbvtNode* leaf) override { take_(*static_cast<const ColliderRecord*>(leaf->data)->object); }

private:
    Take& take_;
};

// A riding trigger and a solid it may touch, met as Bullet's dispatcher
// meets a pair of its broadphase.
struct RiderPair {
    std::uint32_t rider = 0;  // collider slot
    int other_id = 0;         // the other's broadphase id
    const btCollisionObject* other = nullptr;
    bool rider_first = false;  // Bullet puts the lower id first
    btCollisionAlgorithm* algorithm = nullptr;
};

// Bullet's world, with the pairs of riding triggers found once its
// broadphase has run in a step.
class SteppedWorld final : public btDiscreteDynamicsWorld {
public:
    SteppedWorld(PhysicsWorld::Impl& impl, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                 btConstraintSolver* solver, btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), impl_(impl) {}
    void performDiscreteCollisionDetection() override;

private:
    PhysicsWorld::Impl& impl_;
};

// Pairs Bullet should look at: layers that collide, and something that moves
// on at least one side.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld::Impl& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    const PhysicsWorld::Impl& world_;
};

struct PhysicsWorld::Impl {
    Impl(PhysicsLayers layers, PhysicsSettings settings);
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    // How an object takes part in pairs.
    struct Participant {
        int layer = 0;
        bool trigger = false;
        bool moving = false;   // a body, or a trigger riding on one
        bool dynamic = false;  // a body Bullet moves
        std::int64_t body = -1;
    };
    Participant participant(const btCollisionObject& object) const noexcept;
    bool should_pair(const btCollisionObject& a, const btCollisionObject& b) const noexcept;
    // The collider an object's shape part stands for, or -1.
    std::int64_t collider_of(const btCollisionObject& object, int part) const noexcept;
    // The creation order of the body or collider an object stands for.
    std::uint32_t sequence_of(const btCollisionObject& object) const noexcept;

    // Bodies.
    BodyRecord& body(BodyId id) const { return bodies.at(id); }
    Pose body_pose(const BodyRecord& body) const;
    void validate(const BodySettings& settings) const;
    void validate_layer(int layer, const char* owner) const;
    // Shape, mass frame and settings from scratch, keeping pose and velocities.
    void rebuild(BodyRecord& body);
    // The settings that need no new shape.
    void apply_dynamics(BodyRecord& body);
    void add_to_world(BodyRecord& body);
    // Files a body in the grid by its box in the broadphase, which changes
    // when Bullet steps or the body is moved, made or rebuilt.
    void file_in_grid(const BodyRecord& body);
    void follow(const BodyRecord& body);

    // Colliders.
    ColliderRecord& collider(ColliderId id) const { return colliders.at(id); }
    void validate(const ColliderSettings& settings, BodyId body) const;
    void make_shape(ColliderRecord& collider);
    btTransform shape_world_transform(const ColliderRecord& collider) const;
    void link(std::uint32_t collider);
    void unlink(std::uint32_t collider);
    // Static solid colliders also sit in a tree of their own, for the rays
    // that can only meet static ground.
    void place_on_ground(ColliderRecord& collider);
    // The layers that something moving (a body, or a trigger riding on one) is on.
    LayerMask moving_layers();

    // Steps.
    // Nearest hit of a wheel's ray, among the static ground alone when no
    // layer of its mask has anything moving on it.
    void wheel_ray_test(WheelRecord& wheel, const btVector3& from, const btVector3& to, LayerMask mask,
                        btCollisionWorld::RayResultCallback& ray);
    void place_wheels(BodyRecord& body);
    void collect_contacts();

    PhysicsLayers layers;
    PhysicsSettings settings;
    float linear_damping_per_drag = 0.0f;

    PairFilter filter{*this};
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    GridBroadphase broadphase;
    ContactSolver solver{*this};
    SteppedWorld world{*this, &dispatcher, &broadphase, &solver, &configuration};
    btEmptyShape empty_shape;
    btSphereShape probe_shape{1.0f};
    btCollisionObject probe;

    Slots<BodyRecord, BodyId> bodies;
    Slots<ColliderRecord, ColliderId> colliders;
    Slots<WheelRecord, WheelId> wheels;
    // Live slots in creation order: what every per-step walk follows.
    std::vector<std::uint32_t> body_order;
    std::uint32_t next_sequence = 1;
    // The colliders a removed body leaves behind, while they are placed
    // again: the body's own list keeps its room for the record's next body.
    std::vector<std::uint32_t> left_behind;

    btDbvt ground;
    btAlignedObjectArray<const btDbvtNode*> ground_stack;
    std::uint64_t ground_changes = 0;  // leaves put in, moved or taken out
    LayerMask moving = 0;
    bool moving_dirty = true;

    // Rays that ignore triggers meet the bodies near them through this grid.
    BoxGrid body_grid;
    mutable std::vector<std::uint32_t> ray_candidates;
    mutable btAlignedObjectArray<const btDbvtNode*> ray_stack;

    // Triggers riding on bodies, in creation order, kept out of the
    // broadphase (PhysicsRiders.cpp).
    std::vector<std::uint32_t> riders;
    std::vector<RiderPair> rider_pairs;  // by rider, then by the other's id
    std::vector<RiderPair> next_rider_pairs;
    std::vector<const btCollisionObject*> rider_partners;
    BoxGrid rider_grid;  // riders by their boxes, filed again whenever one is moved
    mutable std::vector<std::uint32_t> query_riders;
    void add_rider(std::uint32_t collider);
    void remove_rider(std::uint32_t collider);
    void file_rider(const ColliderRecord& collider, std::uint32_t slot);
    // When the other's broadphase proxy goes.
    void forget_rider_pairs_with(const btCollisionObject& other);
    void forget_rider_pairs();
    // Room for every partner a rider could have, made as things are added.
    void make_room_for_partners();
    void release(RiderPair& pair);
    // Files the bodies in the grid and finds and solves the riders' pairs.
    void find_rider_pairs();

    std::vector<BodyId> moved;
    void make_room_for_contacts(std::size_t colliders_to_come = 0);
    std::vector<TouchingPair> touching;
    std::vector<TouchingPair> touched_before;
    std::vector<ContactEvent> events;
    mutable std::vector<std::pair<std::uint32_t, ColliderId>> overlap_scratch;
};

}  // namespace engine
