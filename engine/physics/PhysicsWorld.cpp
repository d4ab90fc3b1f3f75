/*
 * Builds and edits the simulated world on top of Bullet: it filters pairs, joins a body's solid
 * colliders into one rigid shape, and keeps free colliders as static objects. Records hold the
 * settings, and Bullet's objects are derived from them: link and unlink bring a collider in or
 * take it out, and rebuild derives a body's mass, inertia and shape anew. Objects carry their kind
 * and slot in Bullet's user indices, which is how callbacks find the record again. A step runs the
 * wheels, then Bullet, then lists what moved, carries riding triggers along and gathers contacts.
 * Edits validate first and touch the world afterwards.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/physics/BulletHeap.h"
#include "engine/physics/BulletWorld.h"

namespace engine {

namespace {

// At start-up, before any world or bare Bullet object of the program exists.
[[maybe_unused]] const bool bullet_heap_installed = (install_bullet_heap(), true);

static_assert(sizeof(Vec3) == 3 * sizeof(float), "mesh vertices go to Bullet as packed floats");

// Bullet scales velocity by (1 - damping)^dt each step; this gives the
// v / (1 + drag * dt) per step that drag promises.
float bullet_damping(float drag, float dt) {
    // With drag 1 and dt 0.02 the wanted factor per step is 1 / 1.02 = 0.9804. Raised to 1 / dt =
    // 50 that is about 0.37, so the damping is about 0.63, and Bullet's 0.37^0.02 gives 0.9804
    // back. Zero drag gives zero damping.
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt), 0.0f, 1.0f);
}

// A frozen axis gets factor 0, which cancels the forces and impulses Bullet applies along it; a
// free axis gets 1.
btVector3 axis_factors(Constraints constraints, Constraints x, Constraints y, Constraints z) {
    return {has(constraints, x) ? 0.0f : 1.0f, has(constraints, y) ? 0.0f : 1.0f, has(constraints, z) ? 0.0f : 1.0f};
}

// Used only to share a body's mass among its colliders. A capsule's height includes its caps:
// height 2 and radius 0.5 leave a cylinder of length 1, and a height below twice the radius leaves
// a plain sphere.
float volume(const ColliderShape& shape) {
    struct Volume {
        float operator()(const BoxShape& box) const { return box.size.x * box.size.y * box.size.z; }
        float operator()(const SphereShape& s) const { return 4.0f / 3.0f * pi * s.radius * s.radius * s.radius; }
        float operator()(const CapsuleShape& c) const {
            const float cylinder = std::max(0.0f, c.height - 2.0f * c.radius);
            return pi * c.radius * c.radius * cylinder + 4.0f / 3.0f * pi * c.radius * c.radius * c.radius;
        }
        // A mesh may not ride on a body, so its volume never weighs in a mass share.
        float operator()(const MeshShape&) const { return 0.0f; }
    };
    return std::visit(Volume{}, shape);
}

// The centre offset is in the collider's own frame, so it turns with the pose; the rotation passes
// through unchanged.
Pose with_center(const Pose& pose, const Vec3& center) { return {pose.transform_point(center), pose.rotation}; }

// Checks run on every call that changes settings, so a message is a literal
// or is written only once the check has failed: passing one builds no string.
void require(bool ok, const char* message) {
    if (!ok) throw std::invalid_argument(message);
}

template <class Message>
    requires std::is_invocable_r_v<std::string, Message>
void require(bool ok, Message&& message) {
    if (!ok) throw std::invalid_argument(message());
}

// Keeps a slot list sorted by creation sequence and not by slot number, so a collider that leaves
// a body's list and returns takes its old place again. The list must already be in that order for
// the binary search to hold.
template <class Sequence>
void insert_in_creation_order(std::vector<std::uint32_t>& slots, std::uint32_t slot, Sequence sequence) {
    slots.insert(std::upper_bound(slots.begin(), slots.end(), slot,
                                  [&](std::uint32_t x, std::uint32_t y) { return sequence(x) < sequence(y); }),
                 slot);
}

}  // namespace

// ---------------------------------------------------------------------------
// Impl: set-up and pair filtering

PhysicsWorld::Impl::Impl(PhysicsLayers layers_in, PhysicsSettings settings_in)
    : layers(std::move(layers_in)), settings(settings_in) {
    // The step length is divided by in bullet_damping, so zero must not get past this point; NaN
    // fails the comparison as well.
    require(settings.fixed_delta_time > 0.0f, "fixed_delta_time must be positive");
    world.setGravity(to_bt(settings.gravity));
    // With this callback set, Bullet no longer compares filter groups and masks to form pairs:
    // should_pair alone decides. The groups given when objects are added still matter to Bullet's
    // queries.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects are updated when they move, not every step.
    world.setForceUpdateAllAabbs(false);
    probe.setCollisionShape(&probe_shape);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet's world touches every object it still holds when it goes, and
    // the records go first.
    forget_rider_pairs();
    // Walks from the end, so a removal never moves an object that has yet to be visited.
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
        btCollisionObject* object = world.getCollisionObjectArray()[i];
        if (btRigidBody* rigid = btRigidBody::upcast(object))
            world.removeRigidBody(rigid);
        else
            world.removeCollisionObject(object);
    }
}

// Reads the record behind a Bullet object. A body's object answers with the body's own layer,
// whatever layers its solid colliders have. A collider's object answers with the collider's layer,
// and counts as moving when it belongs to a body.
PhysicsWorld::Impl::Participant PhysicsWorld::Impl::participant(const btCollisionObject& object) const noexcept {
    const auto slot = static_cast<std::uint32_t>(object.getUserIndex2());
    Participant p;
    if (object.getUserIndex() == static_cast<int>(ObjectKind::body)) {
        const BodyRecord& body = bodies[slot];
        p.layer = body.settings.layer;
        p.moving = true;
        p.dynamic = !body.settings.is_kinematic;
        p.body = slot;
    } else {
        const ColliderRecord& collider = colliders[slot];
        p.layer = collider.settings.layer;
        p.trigger = collider.settings.is_trigger;
        if (collider.body) {
            p.moving = true;
            p.body = collider.body.index;
        }
    }
    return p;
}

// The order of the tests matters little, but each removes a kind of pair: layers that ignore each
// other, parts of the same body, two triggers, and two things that both stand still. A kinematic
// body and a static trigger pass them all, since the trigger exempts them from the last test; a
// kinematic body and a static solid do not.
bool PhysicsWorld::Impl::should_pair(const btCollisionObject& a, const btCollisionObject& b) const noexcept {
    const Participant pa = participant(a);
    const Participant pb = participant(b);
    if (!layers.collides(pa.layer, pb.layer)) return false;
    if (pa.body >= 0 && pa.body == pb.body) return false;
    if (pa.trigger && pb.trigger) return false;
    if (!pa.moving && !pb.moving) return false;
    // Kinematic and static solids pass through each other without a word.
    if (!pa.trigger && !pb.trigger && !pa.dynamic && !pb.dynamic) return false;
    return true;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    return world_.should_pair(*static_cast<const btCollisionObject*>(a->m_clientObject),
                              *static_cast<const btCollisionObject*>(b->m_clientObject));
}

// Turns a hit on part of an object into a collider slot, or -1 if there is none. For a body, part
// indexes shape_children, which matches the compound because rebuild adds children in that order.
// With children in slots 4, 7 and 9, part 2 gives 9, part -1 is read as 0 and gives 4, and part 3
// gives -1.
std::int64_t PhysicsWorld::Impl::collider_of(const btCollisionObject& object, int part) const noexcept {
    const auto slot = static_cast<std::uint32_t>(object.getUserIndex2());
    if (object.getUserIndex() == static_cast<int>(ObjectKind::collider)) return slot;
    const BodyRecord& body = bodies[slot];
    if (body.shape_children.empty()) return -1;
    const auto child = static_cast<std::size_t>(std::max(part, 0));
    return child < body.shape_children.size() ? body.shape_children[child] : -1;
}

// Bodies and colliders draw their numbers from the one next_sequence counter, so the results
// compare across both kinds.
std::uint32_t PhysicsWorld::Impl::sequence_of(const btCollisionObject& object) const noexcept {
    const auto slot = static_cast<std::uint32_t>(object.getUserIndex2());
    return object.getUserIndex() == static_cast<int>(ObjectKind::body) ? bodies[slot].sequence
                                                                        : colliders[slot].sequence;
}

void PhysicsWorld::Impl::validate_layer(int layer, const char* owner) const {
    require(layer >= 0 && layer < layers.count(), [&] {
        return std::string(owner) + " layer " + std::to_string(layer) + " is not one of the " +
               std::to_string(layers.count()) + " named layers";
    });
}

// ---------------------------------------------------------------------------
// Impl: bodies

void PhysicsWorld::Impl::validate(const BodySettings& s) const {
    // The checks state what must hold, so NaN fails them too: NaN > 0 is false. Mass needs the
    // extra test because infinity would pass the first.
    require(s.mass > 0.0f && std::isfinite(s.mass), [&] { return "body mass must be positive, got " + std::to_string(s.mass); });
    require(s.drag >= 0.0f, [&] { return "body drag must not be negative, got " + std::to_string(s.drag); });
    require(s.angular_drag >= 0.0f,
            [&] { return "body angular_drag must not be negative, got " + std::to_string(s.angular_drag); });
    validate_layer(s.layer, "body");
}

// The rigid body's frame sits at the centre of mass and is turned to the principal axes, so its
// transform equals pose * center_of_mass. Undoing that offset gives the pose callers know. With
// the centre at (0, -0.5, 0) and an unturned rigid body at (0, 1, 0), the pose is at (0, 1.5, 0).
Pose PhysicsWorld::Impl::body_pose(const BodyRecord& body) const {
    return to_pose(body.rigid->getWorldTransform() * body.center_of_mass.inverse());
}

// Pushes the settings that need no new shape into Bullet. It relies on unit_inertia from the last
// rebuild, which holds the inertia for a mass of one, so a change of mass is a plain
// multiplication.
void PhysicsWorld::Impl::apply_dynamics(BodyRecord& body) {
    btRigidBody& rigid = *body.rigid;
    const BodySettings& s = body.settings;
    const float dt = settings.fixed_delta_time;
    rigid.setDamping(bullet_damping(s.drag, dt), bullet_damping(s.angular_drag, dt));
    rigid.setLinearFactor(axis_factors(s.constraints, Constraints::freeze_position_x, Constraints::freeze_position_y,
                                       Constraints::freeze_position_z));
    rigid.setAngularFactor(axis_factors(s.constraints, Constraints::freeze_rotation_x, Constraints::freeze_rotation_y,
                                        Constraints::freeze_rotation_z));
    if (s.is_kinematic) {
        // Bullet marks a body without mass static, and leaves static bodies
        // out of its kinematic pass.
        rigid.setMassProps(0.0f, btVector3(0, 0, 0));
        rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    } else {
        // Mass goes in before gravity, because Bullet stores gravity as a force worked out from
        // the mass it has at that moment.
        rigid.setMassProps(s.mass, body.unit_inertia * s.mass);
        if (s.use_gravity) {
            rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(world.getGravity());
        } else {
            // Zero gravity alone would not last: Bullet hands the world's gravity to a body when
            // it is added or when the world's gravity changes, unless this flag is set.
            rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(btVector3(0, 0, 0));
        }
    }
    // setMassProps changes only the inertia along the body's own axes; the world-space tensor that
    // impulses use is worked out again here.
    rigid.updateInertiaTensor();
}

// Sets the body up as kinematic or dynamic and puts it into Bullet's world. The body must be out
// of the world with its shape and transform already set, as rebuild leaves it.
void PhysicsWorld::Impl::add_to_world(BodyRecord& body) {
    btRigidBody& rigid = *body.rigid;
    if (body.settings.is_kinematic) {
        rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (!body.kinematic_target) body.kinematic_target = std::make_unique<KinematicTarget>();
        // The target must be set before setMotionState, which reads the transform back from the
        // motion state at once: a stale target would make the body jump there.
        body.kinematic_target->target = rigid.getWorldTransform();
        rigid.setMotionState(body.kinematic_target.get());
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setMotionState(nullptr);
        // The forced call is needed to leave DISABLE_DEACTIVATION behind when a kinematic body
        // turns dynamic; the plain setter refuses to change that state.
        rigid.forceActivationState(ACTIVE_TAG);
    }
    // Must come before addRigidBody: a kinematic body still flagged static would be left out of
    // Bullet's list of non-static bodies.
    apply_dynamics(body);
    world.addRigidBody(&rigid, static_cast<int>(body.query_layers), -1);
    moving_dirty = true;
    file_in_grid(body);
    // Room, as bodies join, for a query that gathers all of them.
    if (ray_candidates.capacity() < bodies.size()) ray_candidates.reserve(2 * bodies.size());
    make_room_for_partners();
}

// Files the body's broadphase box in the grid under its slot, so the proxy's box must be up to
// date before the call. A body without a proxy is taken out of the grid.
void PhysicsWorld::Impl::file_in_grid(const BodyRecord& body) {
    const auto slot = static_cast<std::uint32_t>(body.rigid->getUserIndex2());
    const btBroadphaseProxy* proxy = body.rigid->getBroadphaseHandle();
    if (proxy == nullptr) {
        body_grid.remove(slot);
        return;
    }
    body_grid.file(slot, proxy->m_aabbMin, proxy->m_aabbMax);
}

// Derives mass distribution, centre and shape from the solid colliders in shape_children, then
// returns the body to the world with its pose kept. Called when the set of solids, their poses, or
// a setting that needs the body re-added changes. Triggers do not count towards mass or shape.
void PhysicsWorld::Impl::rebuild(BodyRecord& body) {
    btRigidBody& rigid = *body.rigid;
    // Read before center_of_mass is replaced below, since the pose is found by undoing the old
    // offset.
    const Pose pose = body_pose(body);
    const btVector3 velocity = rigid.getLinearVelocity();
    const btVector3 angular_velocity = rigid.getAngularVelocity();
    if (rigid.isInWorld()) {
        forget_rider_pairs_with(rigid);
        world.removeRigidBody(&rigid);
    }

    // Mass spread over the solid colliders by volume; inertia about the
    // centre of mass in the body object's frame, then along its principal axes.
    float total_volume = 0.0f;
    for (const auto slot : body.shape_children) total_volume += volume(colliders[slot].settings.shape);
    const auto count = static_cast<float>(body.shape_children.size());
    // Each collider's part of a total mass of one. Volumes 3 and 1 give 0.75 and 0.25; a flat
    // collider beside solid ones gets nothing. If none has any volume, the mass is split evenly,
    // which also avoids dividing by zero.
    auto share = [&](const ColliderRecord& c) {
        return total_volume > 0.0f ? volume(c.settings.shape) / total_volume : 1.0f / count;
    };
    btVector3 center(0, 0, 0);
    for (const auto slot : body.shape_children) {
        const ColliderRecord& c = colliders[slot];
        center += to_bt(with_center(c.pose, c.settings.center).position) * share(c);
    }
    // An explicit centre replaces the computed one before the tensor is summed, so the inertia is
    // about the centre actually used.
    if (body.settings.center_of_mass) center = to_bt(*body.settings.center_of_mass);

    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    // A body without solids gets an inertia of one about each axis per unit of mass, so torques
    // can still turn it.
    if (body.shape_children.empty()) tensor.setIdentity();
    for (const auto slot : body.shape_children) {
        const ColliderRecord& c = colliders[slot];
        const float mass = share(c);
        const btTransform local = to_bt(with_center(c.pose, c.settings.center));
        btVector3 principal;
        c.shape->calculateLocalInertia(mass, principal);
        const btMatrix3x3& r = local.getBasis();
        const btMatrix3x3 diagonal(principal.x(), 0, 0, 0, principal.y(), 0, 0, 0, principal.z());
        const btVector3 d = local.getOrigin() - center;
        // The parallel axis term for a collider whose centre lies d from the body's centre. For d
        // = (2, 0, 0) the diagonal is (0, 4, 4); with a mass share of 0.5 it adds (0, 2, 2) to the
        // tensor.
        const btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),  //
                                -d.y() * d.x(), d.dot(d) - d.y() * d.y(), -d.y() * d.z(),  //
                                -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
        // The shape gives its inertia along its own axes; turning it on both sides expresses it in
        // the body's axes, where the colliders' tensors can be added.
        const btMatrix3x3 turned = r * diagonal * r.transpose();
        for (int row = 0; row < 3; ++row) tensor[row] += turned[row] + shift[row] * mass;
    }
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    const bool diagonal = tensor[0][1] == 0.0f && tensor[0][2] == 0.0f && tensor[1][2] == 0.0f;
    // Bullet keeps only three inertia values per body, so a tensor with cross terms is turned to
    // its principal axes, and the rotation goes into center_of_mass. A tensor that is diagonal
    // already keeps the axes at exactly identity, which the single-child test below needs in order
    // to match.
    if (!diagonal) tensor.diagonalize(axes, 1e-6f, 32);
    body.unit_inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
    body.center_of_mass = btTransform(axes, center);

    // One child sitting on the centre of mass needs no compound around it.
    const btTransform to_center = body.center_of_mass.inverse();
    // The rigid body may still point at the old compound. It is out of the world here, and each
    // branch below gives it a new shape before it goes back in.
    body.compound.reset();
    // One bit for each layer found among the solids: layers 0 and 3 give 9. It becomes the body's
    // filter group, so queries can select the body by its colliders' layers.
    body.query_layers = 0;
    for (const auto slot : body.shape_children) body.query_layers |= LayerMask{1} << colliders[slot].settings.layer;
    if (body.shape_children.empty()) {
        rigid.setCollisionShape(&empty_shape);
    } else {
        const ColliderRecord& first = colliders[body.shape_children.front()];
        const btTransform child = to_center * to_bt(with_center(first.pose, first.settings.center));
        const bool centered = child.getOrigin() == btVector3(0, 0, 0) && child.getBasis() == btMatrix3x3::getIdentity();
        if (body.shape_children.size() == 1 && centered) {
            rigid.setCollisionShape(first.shape.get());
        } else {
            // Beyond eight children the compound gets a bounding-box tree of its own. The order of
            // the children must stay that of shape_children, as collider_of maps a hit's part by
            // it.
            body.compound = std::make_unique<btCompoundShape>(body.shape_children.size() > 8,
                                                              static_cast<int>(body.shape_children.size()));
            for (const auto slot : body.shape_children) {
                const ColliderRecord& c = colliders[slot];
                body.compound->addChildShape(to_center * to_bt(with_center(c.pose, c.settings.center)), c.shape.get());
            }
            rigid.setCollisionShape(body.compound.get());
        }
    }

    // The saved pose is combined with the new centre, so the object stays where it was even though
    // the rigid body's origin has shifted.
    rigid.setCenterOfMassTransform(to_bt(pose) * body.center_of_mass);
    // For a kinematic body the call above leaves the old transform as the interpolation one, and
    // Bullet takes the velocity from the difference; making them equal keeps the shift of centre
    // from counting as motion.
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    add_to_world(body);
    // A kinematic body is left out because Bullet derives its velocity from the movement towards
    // its target.
    if (!body.settings.is_kinematic) {
        rigid.setLinearVelocity(velocity);
        rigid.setAngularVelocity(angular_velocity);
    }
    follow(body);
}

// Triggers on a body are objects of their own that ride along.
void PhysicsWorld::Impl::follow(const BodyRecord& body) {
    // Solid colliders have no object of their own, being part of the body's shape, so only linked
    // triggers get past the test below.
    for (const auto slot : body.colliders) {
        ColliderRecord& c = colliders[slot];
        if (!c.object || !c.in_world) continue;
        c.object->setWorldTransform(shape_world_transform(c));
        file_rider(c, slot);
    }
}

// ---------------------------------------------------------------------------
// Impl: colliders

void PhysicsWorld::Impl::validate(const ColliderSettings& s, BodyId body) const {
    validate_layer(s.layer, "collider");
    struct Check {
        bool on_body;
        void operator()(const BoxShape& box) const {
            require(box.size.x >= 0.0f && box.size.y >= 0.0f && box.size.z >= 0.0f, "box size must not be negative");
        }
        void operator()(const SphereShape& sphere) const {
            require(sphere.radius >= 0.0f, "sphere radius must not be negative");
        }
        void operator()(const CapsuleShape& capsule) const {
            require(capsule.radius >= 0.0f && capsule.height >= 0.0f, "capsule radius and height must not be negative");
        }
        void operator()(const MeshShape& mesh) const {
            // Keeps meshes out of rebuild, which would need a volume and an inertia for them.
            require(!on_body, "a mesh collider must be static (no body)");
            require(!mesh.indices.empty() && mesh.indices.size() % 3 == 0,
                    [&] { return "mesh indices must come in threes, got " + std::to_string(mesh.indices.size()); });
            // The indices go to Bullet as they are and are used to read the vertex array, so each
            // one is checked before a shape is made.
            for (const auto index : mesh.indices) {
                require(index < mesh.vertices.size(), [&] {
                    return "mesh index " + std::to_string(index) + " is past its " +
                           std::to_string(mesh.vertices.size()) + " vertices";
                });
            }
        }
    };
    std::visit(Check{static_cast<bool>(body)}, s.shape);
}

// Makes the Bullet shape from c.settings. A mesh shape does not copy its triangles: it points into
// the vectors held in the settings, so those must stay put and unchanged for as long as the shape
// lives.
void PhysicsWorld::Impl::make_shape(ColliderRecord& c) {
    struct Make {
        ColliderRecord& c;
        std::unique_ptr<btCollisionShape> operator()(BoxShape& box) const {
            const btVector3 half = to_bt(box.size) * 0.5f;
            auto shape = std::make_unique<btBoxShape>(half);
            // Bullet keeps its margin inside the box; a thin box needs a thin one.
            shape->setMargin(std::min(shape->getMargin(), half.minAxis() == 0 ? 0.0f : half[half.minAxis()]));
            return shape;
        }
        std::unique_ptr<btCollisionShape> operator()(SphereShape& sphere) const {
            return std::make_unique<btSphereShape>(sphere.radius);
        }
        std::unique_ptr<btCollisionShape> operator()(CapsuleShape& capsule) const {
            // Bullet wants the length of the cylinder between the caps, not the full height.
            // Height 2 with radius 0.5 gives 1; height 0.6 with radius 0.5 gives 0, a sphere.
            const float cylinder = std::max(0.0f, capsule.height - 2.0f * capsule.radius);
            switch (capsule.direction) {
                case CapsuleShape::Axis::x:
                    return std::make_unique<btCapsuleShapeX>(capsule.radius, cylinder);
                case CapsuleShape::Axis::y:
                    return std::make_unique<btCapsuleShape>(capsule.radius, cylinder);
                case CapsuleShape::Axis::z:
                    return std::make_unique<btCapsuleShapeZ>(capsule.radius, cylinder);
            }
            return nullptr;
        }
        std::unique_ptr<btCollisionShape> operator()(MeshShape& mesh) const {
            c.mesh = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh.indices.size() / 3), reinterpret_cast<int*>(mesh.indices.data()),
                static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(mesh.vertices.size()),
                &mesh.vertices.data()->x, static_cast<int>(sizeof(Vec3)));
            return std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true);
        }
    };
    // The shape goes before the mesh, since a mesh shape refers to the index and vertex array held
    // there.
    c.shape.reset();
    c.mesh.reset();
    c.shape = std::visit(Make{c}, c.settings.shape);
}

btTransform PhysicsWorld::Impl::shape_world_transform(const ColliderRecord& c) const {
    const Pose frame = c.body ? body_pose(body(c.body)) * c.pose : c.pose;
    return to_bt(with_center(frame, c.settings.center));
}

// Brings an enabled collider into the world by one of three routes: a solid on a body joins the
// body's shape, a trigger on a body becomes a rider with its own object, and a collider without a
// body becomes a static object. A collider that is disabled or already in is left alone, so
// repeated calls do no harm.
void PhysicsWorld::Impl::link(std::uint32_t slot) {
    ColliderRecord& c = colliders[slot];
    if (!c.enabled || c.in_world) return;
    c.in_world = true;
    if (c.body && !c.settings.is_trigger) {
        BodyRecord& b = body(c.body);
        insert_in_creation_order(b.shape_children, slot, [this](std::uint32_t x) { return colliders[x].sequence; });
        rebuild(b);
        return;
    }
    c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *c.object;
    object.setCollisionShape(c.shape.get());
    // Kind and slot must be set before the object is added, because the pair filter reads them to
    // find the record.
    object.setUserIndex(static_cast<int>(ObjectKind::collider));
    object.setUserIndex2(static_cast<int>(slot));
    object.setFriction(0.6f);
    int flags = c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.settings.is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    object.setWorldTransform(shape_world_transform(c));
    moving_dirty = true;
    if (c.body) {
        // A riding trigger is always awake.
        object.forceActivationState(DISABLE_DEACTIVATION);
        add_rider(slot);
        return;
    }
    world.addCollisionObject(&object, static_cast<int>(LayerMask{1} << c.settings.layer), -1);
    // Only static solids enter the ground tree that the wheels' rays walk; triggers carry no
    // wheel.
    if (!c.settings.is_trigger) place_on_ground(c);
    // A static object is looked at only when something awake comes near.
    object.forceActivationState(ISLAND_SLEEPING);
}

// Reverses link by the same three routes, told apart by whether the collider has an object and a
// body. The body and the old shape must still be in place when it is called, so callers unlink
// first and edit afterwards.
void PhysicsWorld::Impl::unlink(std::uint32_t slot) {
    ColliderRecord& c = colliders[slot];
    if (!c.in_world) return;
    c.in_world = false;
    moving_dirty = true;
    if (c.ground_leaf) {
        ground.remove(c.ground_leaf);
        c.ground_leaf = nullptr;
        // Wheels remember the leaf near them; raising the count makes them search again and not
        // use the removed leaf.
        ++ground_changes;
    }
    if (c.object) {
        if (c.body) {
            remove_rider(slot);
        } else {
            forget_rider_pairs_with(*c.object);
            world.removeCollisionObject(c.object.get());
        }
        c.object.reset();
        return;
    }
    BodyRecord& b = body(c.body);
    std::erase(b.shape_children, slot);
    rebuild(b);
}

// Inserts or moves the collider's box in the ground tree. The leaf keeps a pointer to the record,
// so it must be removed before the record goes, and the raised count voids what the wheels
// remember of nearby leaves.
void PhysicsWorld::Impl::place_on_ground(ColliderRecord& c) {
    btVector3 min;
    btVector3 max;
    c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), min, max);
    btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    ++ground_changes;
    if (c.ground_leaf)
        ground.update(c.ground_leaf, volume);
    else
        c.ground_leaf = ground.insert(volume, &c);
}

// The layers on which something that moves can be met: bodies' own layers and those of their
// riding triggers. A wheel whose mask misses them all can search the ground tree alone. The answer
// is kept until moving_dirty is set, so code that adds, removes or relayers a moving object must
// set it.
LayerMask PhysicsWorld::Impl::moving_layers() {
    if (!moving_dirty) return moving;
    moving = 0;
    for (const auto slot : body_order) {
        const BodyRecord& body = bodies[slot];
        moving |= LayerMask{1} << body.settings.layer;
        for (const auto c : body.colliders)
            if (colliders[c].object) moving |= LayerMask{1} << colliders[c].settings.layer;
    }
    moving_dirty = false;
    return moving;
}

// ---------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(PhysicsLayers layers, PhysicsSettings settings)
    : impl_(make_owned<Impl>(std::move(layers), settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

const PhysicsLayers& PhysicsWorld::layers() const noexcept { return impl_->layers; }

void PhysicsWorld::set_layers(PhysicsLayers layers) {
    Impl& w = *impl_;
    for (const auto slot : w.body_order) {
        w.validate_layer(w.bodies[slot].settings.layer, "body");
        for (const auto c : w.bodies[slot].colliders) w.validate_layer(w.colliders[c].settings.layer, "collider");
    }
    w.layers = std::move(layers);
    btCollisionObjectArray& objects = w.world.getCollisionObjectArray();
    // Pairs formed under the old layers have to be judged anew. Refreshing gives each object a new
    // proxy and so new pairs, and the grid is filed afterwards because it reads the boxes from
    // those proxies.
    w.forget_rider_pairs();
    for (int i = 0; i < objects.size(); ++i) w.world.refreshBroadphaseProxy(objects[i]);
    for (const auto slot : w.body_order) w.file_in_grid(w.bodies[slot]);
}

float PhysicsWorld::fixed_delta_time() const noexcept { return impl_->settings.fixed_delta_time; }

Vec3 PhysicsWorld::gravity() const noexcept { return impl_->settings.gravity; }

void PhysicsWorld::set_gravity(const Vec3& gravity) {
    Impl& w = *impl_;
    w.settings.gravity = gravity;
    w.world.setGravity(to_bt(gravity));
    // Bullet passes new gravity only to bodies that are awake, so each body is given it here. A
    // sleeping body keeps sleeping.
    for (const auto slot : w.body_order) w.apply_dynamics(w.bodies[slot]);
}

void PhysicsWorld::step() {
    Impl& w = *impl_;
    // Wheel impulses go in before Bullet solves contacts, and the velocities are recorded after
    // them, so velocity_before_step includes what the wheels did.
    update_wheels();
    for (const auto slot : w.body_order) {
        BodyRecord& body = w.bodies[slot];
        body.velocity_before_step = body.rigid->getLinearVelocity();
    }
    const float dt = w.settings.fixed_delta_time;
    // With zero substeps allowed, Bullet takes a single step of exactly dt and does not spread it
    // or interpolate.
    w.world.stepSimulation(dt, 0, dt);

    w.moved.clear();
    for (const auto slot : w.body_order) {
        BodyRecord& body = w.bodies[slot];
        // A kinematic body is kept awake for good, so being active says nothing about it; the flag
        // set by move_kinematic does, and is cleared for the next step.
        const bool moved = body.settings.is_kinematic ? body.kinematic_moved : body.rigid->isActive();
        body.kinematic_moved = false;
        if (!moved) continue;
        w.moved.push_back(w.bodies.id(slot));
        w.follow(body);
        // Wheel poses are now out of date. They are placed again only when wheel_state asks, and a
        // body without wheels has nothing to place.
        body.wheels_placed = body.wheels.empty();
    }
    w.collect_contacts();
}

std::span<const ContactEvent> PhysicsWorld::contact_events() const noexcept { return impl_->events; }

// The span views a list that the next step clears and refills, so it must not be kept past that
// call.
std::span<const BodyId> PhysicsWorld::moved_bodies() const noexcept { return impl_->moved; }

// ---------------------------------------------------------------------------
// Bodies

BodyId PhysicsWorld::add_body(const BodySettings& settings, const Pose& pose) {
    Impl& w = *impl_;
    w.validate(settings);
    auto record = w.bodies.make();
    record->settings = settings;
    record->sequence = w.next_sequence++;
    btRigidBody::btRigidBodyConstructionInfo info(settings.mass, nullptr, &w.empty_shape);
    info.m_friction = 0.6f;
    // Speeds below which Bullet may let the body fall asleep, far lower than its defaults of 0.8
    // and 1.0, so slow movement is not cut short.
    info.m_linearSleepingThreshold = 0.05f;
    info.m_angularSleepingThreshold = 0.05f;
    record->rigid = std::make_unique<btRigidBody>(info);
    record->rigid->setWorldTransform(to_bt(pose));
    const BodyId id = w.bodies.insert(std::move(record));
    BodyRecord& body = w.bodies[id.index];
    // Set before rebuild, which adds the body to the world: the pair filter and the grid both read
    // the slot from here.
    body.rigid->setUserIndex(static_cast<int>(ObjectKind::body));
    body.rigid->setUserIndex2(static_cast<int>(id.index));
    w.body_order.push_back(id.index);
    w.rebuild(body);
    return id;
}

// Makes room for this many bodies and colliders on top of those present, so that adding them later
// allocates less. The kinematic targets are made ahead too, although only kinematic bodies use
// them. For 100 bodies in an empty world the solver gets room for 100 bodies and 1600 contacts.
void PhysicsWorld::reserve(std::size_t bodies, std::size_t colliders, std::size_t colliders_per_body) {
    Impl& w = *impl_;
    w.bodies.reserve(bodies, [colliders_per_body](BodyRecord& body) {
        body.colliders.reserve(colliders_per_body);
        body.shape_children.reserve(colliders_per_body);
        if (!body.kinematic_target) body.kinematic_target = std::make_unique<KinematicTarget>();
    });
    w.colliders.reserve(colliders, [](ColliderRecord&) {});
    w.body_order.reserve(w.body_order.size() + bodies);
    w.body_grid.reserve(w.bodies.size() + bodies);
    w.ray_candidates.reserve(2 * (w.bodies.size() + bodies));
    // A body touching the ground and a few others at up to four points each.
    constexpr std::size_t contacts_per_body = 16;
    const auto solved = static_cast<int>(w.bodies.size() + bodies);
    w.solver.reserve(solved, solved * static_cast<int>(contacts_per_body));
    // Broadphase proxies for the bodies and the static objects colliders
    // leave behind.
    w.broadphase.reserve(bodies + colliders);
    w.moved.reserve(w.body_order.capacity());
    w.left_behind.reserve(colliders_per_body);
    w.make_room_for_contacts(colliders);
}

void PhysicsWorld::remove_body(BodyId id) {
    Impl& w = *impl_;
    BodyRecord& body = w.body(id);
    // Taken while the rigid body still exists; it turns the colliders' local poses into world
    // poses below.
    const Pose pose = w.body_pose(body);
    for (const auto slot : body.wheels) w.wheels[slot].body = {};
    w.forget_rider_pairs_with(*body.rigid);
    w.world.removeRigidBody(body.rigid.get());
    w.body_grid.remove(id.index);
    // Left behind where they are, as static colliders.
    for (const auto slot : body.colliders) {
        ColliderRecord& c = w.colliders[slot];
        if (c.object && c.in_world) w.remove_rider(slot);
        c.object.reset();
        // Without this, link would take the collider for one already in the world and return at
        // once.
        c.in_world = false;
        c.body = {};
        c.pose = pose * c.pose;
    }
    // Copied out because the body's own list goes with its record. Linking waits until the body is
    // gone, so each enabled collider, trigger or solid, comes back as a static object.
    w.left_behind.assign(body.colliders.begin(), body.colliders.end());
    std::erase(w.body_order, id.index);
    w.moving_dirty = true;
    w.bodies.erase(id);
    for (const auto slot : w.left_behind) w.link(slot);
}

const BodySettings& PhysicsWorld::body_settings(BodyId id) const { return impl_->body(id).settings; }

void PhysicsWorld::set_body_settings(BodyId id, const BodySettings& settings) {
    Impl& w = *impl_;
    BodyRecord& body = w.body(id);
    w.validate(settings);
    const BodySettings old = std::exchange(body.settings, settings);
    // These three need the body taken out and added again: the kinematic switch changes its motion
    // state, the layer changes its pairs, and the centre changes its inertia and shape offsets.
    // Mass, drag, gravity and constraints are applied in place.
    if (old.is_kinematic != settings.is_kinematic || old.layer != settings.layer ||
        old.center_of_mass != settings.center_of_mass) {
        w.rebuild(body);
    } else {
        w.apply_dynamics(body);
    }
    // Bullet does not wake a body for changed properties; a sleeping one given gravity, for
    // example, would go on hanging in the air.
    body.rigid->activate(true);
}

Pose PhysicsWorld::body_pose(BodyId id) const { return impl_->body_pose(impl_->body(id)); }

void PhysicsWorld::set_body_pose(BodyId id, const Pose& pose, Velocity velocity) {
    Impl& w = *impl_;
    BodyRecord& body = w.body(id);
    btRigidBody& rigid = *body.rigid;
    const btTransform transform = to_bt(pose) * body.center_of_mass;
    rigid.setCenterOfMassTransform(transform);
    rigid.setInterpolationWorldTransform(transform);
    // Without this a kinematic body would be drawn back to its old target on the next step.
    if (body.kinematic_target) body.kinematic_target->target = transform;
    if (velocity == Velocity::clear) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.clearForces();
        // The wheels' spin is kept apart from the body's velocity, and would drive a stopped car
        // off again.
        for (const auto slot : body.wheels) w.wheels[slot].spin_speed = 0.0f;
    }
    rigid.setInterpolationLinearVelocity(rigid.getLinearVelocity());
    rigid.setInterpolationAngularVelocity(rigid.getAngularVelocity());
    // The box must be renewed before file_in_grid, which copies it from the proxy.
    w.world.updateSingleAabb(&rigid);
    w.file_in_grid(body);
    rigid.activate(true);
    w.follow(body);
    body.wheels_placed = body.wheels.empty();
}

// Only notes the target; the body moves in the next step, when Bullet reads it and derives a
// velocity from the distance covered, so that it pushes what it meets. Of several calls between
// two steps, the last one counts.
void PhysicsWorld::move_kinematic(BodyId id, const Pose& pose) {
    BodyRecord& body = impl_->body(id);
    require(body.settings.is_kinematic, "move_kinematic needs a kinematic body");
    body.kinematic_target->target = to_bt(pose) * body.center_of_mass;
    body.kinematic_moved = true;
}

Vec3 PhysicsWorld::velocity(BodyId id) const { return to_vec3(impl_->body(id).rigid->getLinearVelocity()); }

void PhysicsWorld::set_velocity(BodyId id, const Vec3& velocity) {
    btRigidBody& rigid = *impl_->body(id).rigid;
    // Bullet stores a velocity as given, so the factor is applied here: with y frozen, (1, 5, 0)
    // becomes (1, 0, 0).
    rigid.setLinearVelocity(to_bt(velocity) * rigid.getLinearFactor());
    rigid.activate(true);
}

Vec3 PhysicsWorld::angular_velocity(BodyId id) const { return to_vec3(impl_->body(id).rigid->getAngularVelocity()); }

void PhysicsWorld::set_angular_velocity(BodyId id, const Vec3& radians_per_second) {
    btRigidBody& rigid = *impl_->body(id).rigid;
    rigid.setAngularVelocity(to_bt(radians_per_second) * rigid.getAngularFactor());
    rigid.activate(true);
}

Vec3 PhysicsWorld::point_velocity(BodyId id, const Vec3& point) const {
    const btRigidBody& rigid = *impl_->body(id).rigid;
    return to_vec3(rigid.getVelocityInLocalPoint(to_bt(point) - rigid.getCenterOfMassPosition()));
}

Vec3 PhysicsWorld::world_center_of_mass(BodyId id) const {
    return to_vec3(impl_->body(id).rigid->getCenterOfMassPosition());
}

void PhysicsWorld::add_force(BodyId id, const Vec3& force, ForceMode mode) {
    btRigidBody& rigid = *impl_->body(id).rigid;
    if (rigid.isStaticOrKinematicObject()) return;
    const btVector3 f = to_bt(force);
    switch (mode) {
        case ForceMode::force:
            rigid.applyCentralForce(f);
            break;
        case ForceMode::acceleration:
            rigid.applyCentralForce(f * rigid.getMass());
            break;
        case ForceMode::impulse:
            rigid.applyCentralImpulse(f);
            break;
        case ForceMode::velocity_change:
            rigid.applyCentralImpulse(f * rigid.getMass());
            break;
    }
    rigid.activate(true);
}

void PhysicsWorld::add_relative_force(BodyId id, const Vec3& force, ForceMode mode) {
    // The body's pose is used, not the rigid body's basis, which may be turned to the principal
    // axes and would send the force the wrong way.
    add_force(id, body_pose(id).rotation * force, mode);
}

void PhysicsWorld::add_force_at_position(BodyId id, const Vec3& force, const Vec3& point, ForceMode mode) {
    btRigidBody& rigid = *impl_->body(id).rigid;
    if (rigid.isStaticOrKinematicObject()) return;
    const btVector3 f = to_bt(force);
    const btVector3 arm = to_bt(point) - rigid.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::force:
            rigid.applyForce(f, arm);
            break;
        case ForceMode::acceleration:
            // Only the mass is cancelled here. The turning caused by the arm still depends on the
            // body's inertia.
            rigid.applyForce(f * rigid.getMass(), arm);
            break;
        case ForceMode::impulse:
            rigid.applyImpulse(f, arm);
            break;
        case ForceMode::velocity_change:
            rigid.applyImpulse(f * rigid.getMass(), arm);
            break;
    }
    rigid.activate(true);
}

void PhysicsWorld::add_torque(BodyId id, const Vec3& torque, ForceMode mode) {
    btRigidBody& rigid = *impl_->body(id).rigid;
    if (rigid.isStaticOrKinematicObject()) return;
    const btVector3 t = to_bt(torque);
    // The inertia about the world axis t, for the modes that ignore it.
    auto times_inertia = [&rigid](const btVector3& v) {
        const btMatrix3x3& axes = rigid.getWorldTransform().getBasis();
        const btVector3& inverse = rigid.getInvInertiaDiagLocal();
        btVector3 local = axes.transpose() * v;
        // Dividing by the inverse inertia undoes the multiplication Bullet will do: with an
        // inverse of 0.5, a wanted change of 3 becomes a torque impulse of 6, and 6 * 0.5 is 3. It
        // works axis by axis only in the principal frame, hence the turn there and back. An
        // inverse of zero marks an axis that cannot turn, and gives zero.
        for (int i = 0; i < 3; ++i) local[i] = inverse[i] == 0.0f ? 0.0f : local[i] / inverse[i];
        return axes * local;
    };
    switch (mode) {
        case ForceMode::force:
            rigid.applyTorque(t);
            break;
        case ForceMode::acceleration:
            rigid.applyTorque(times_inertia(t));
            break;
        case ForceMode::impulse:
            rigid.applyTorqueImpulse(t);
            break;
        case ForceMode::velocity_change:
            rigid.applyTorqueImpulse(times_inertia(t));
            break;
    }
    rigid.activate(true);
}

void PhysicsWorld::add_relative_torque(BodyId id, const Vec3& torque, ForceMode mode) {
    add_torque(id, body_pose(id).rotation * torque, mode);
}

bool PhysicsWorld::is_sleeping(BodyId id) const { return !impl_->body(id).rigid->isActive(); }

void PhysicsWorld::wake_up(BodyId id) { impl_->body(id).rigid->activate(true); }

// ---------------------------------------------------------------------------
// Colliders

ColliderId PhysicsWorld::add_collider(const ColliderSettings& settings, const Pose& pose, BodyId body) {
    Impl& w = *impl_;
    if (body) w.body(body);
    w.validate(settings, body);
    auto record = w.colliders.make();
    record->settings = settings;
    record->sequence = w.next_sequence++;
    record->body = body;
    record->pose = pose;
    w.make_shape(*record);
    const ColliderId id = w.colliders.insert(std::move(record));
    w.make_room_for_contacts();
    w.make_room_for_partners();
    // A new collider has the highest sequence so far, so appending keeps the list in creation
    // order.
    if (body) w.body(body).colliders.push_back(id.index);
    w.link(id.index);
    return id;
}

void PhysicsWorld::remove_collider(ColliderId id) {
    Impl& w = *impl_;
    ColliderRecord& c = w.collider(id);
    // Unlinking comes first, as it needs the record, its object and its body to take the shape out
    // of the world.
    w.unlink(id.index);
    if (c.body) std::erase(w.body(c.body).colliders, id.index);
    w.colliders.erase(id);
}

const ColliderSettings& PhysicsWorld::collider_settings(ColliderId id) const { return impl_->collider(id).settings; }

void PhysicsWorld::set_collider_settings(ColliderId id, const ColliderSettings& settings) {
    Impl& w = *impl_;
    ColliderRecord& c = w.collider(id);
    w.validate(settings, c.body);
    // Out before the change: this makes the body drop its pointer to the shape that make_shape is
    // about to destroy. Linking again picks the route anew, so a solid turned trigger leaves the
    // body's mass and becomes a rider.
    w.unlink(id.index);
    c.settings = settings;
    w.make_shape(c);
    w.link(id.index);
}

void PhysicsWorld::set_collider_body(ColliderId id, BodyId body, const Pose& pose) {
    Impl& w = *impl_;
    ColliderRecord& c = w.collider(id);
    if (body) w.body(body);
    // Checked against the new body before anything is undone, so moving a mesh onto a body throws
    // with the collider still in its old place.
    w.validate(c.settings, body);
    w.unlink(id.index);
    if (c.body) std::erase(w.body(c.body).colliders, id.index);
    // From here on the pose is read relative to the new body, or as a world pose if there is none.
    c.body = body;
    c.pose = pose;
    if (body) {
        insert_in_creation_order(w.body(body).colliders, id.index,
                                 [&w](std::uint32_t x) { return w.colliders[x].sequence; });
    }
    w.link(id.index);
}

BodyId PhysicsWorld::collider_body(ColliderId id) const { return impl_->collider(id).body; }

void PhysicsWorld::set_collider_pose(ColliderId id, const Pose& pose) {
    Impl& w = *impl_;
    ColliderRecord& c = w.collider(id);
    c.pose = pose;
    // A collider outside the world only stores the pose; link uses it when the collider comes
    // back.
    if (!c.in_world) return;
    if (c.object && c.body) {
        c.object->setWorldTransform(w.shape_world_transform(c));
        w.file_rider(c, id.index);
    } else if (c.object) {
        // A shape turned in place (a spinning pickup's sphere) keeps its box:
        // the broadphase is only told of a box that changed, so that a pickup
        // spinning in place is not looked at again for pairs every step.
        const btCollisionShape& shape = *c.object->getCollisionShape();
        btVector3 old_min, old_max, new_min, new_max;
        shape.getAabb(c.object->getWorldTransform(), old_min, old_max);
        c.object->setWorldTransform(w.shape_world_transform(c));
        shape.getAabb(c.object->getWorldTransform(), new_min, new_max);
        if (new_min != old_min || new_max != old_max) w.world.updateSingleAabb(c.object.get());
        // The leaf is renewed even when the box is unchanged, which also makes the wheels look for
        // ground again.
        if (c.ground_leaf) w.place_on_ground(c);
    } else {
        // A solid on a body has no object to move: shifting it changes the body's centre, inertia
        // and compound.
        w.rebuild(w.body(c.body));
    }
}

Pose PhysicsWorld::collider_world_pose(ColliderId id) const {
    const Impl& w = *impl_;
    const ColliderRecord& c = w.collider(id);
    // The pose of the collider itself, without the shape's centre offset that
    // shape_world_transform adds for Bullet.
    return c.body ? w.body_pose(w.body(c.body)) * c.pose : c.pose;
}

void PhysicsWorld::set_collider_enabled(ColliderId id, bool enabled) {
    Impl& w = *impl_;
    ColliderRecord& c = w.collider(id);
    if (c.enabled == enabled) return;
    // Set before link, which refuses a disabled collider.
    c.enabled = enabled;
    if (enabled)
        w.link(id.index);
    else
        w.unlink(id.index);
}


}  // namespace engine
