// Wheels on Bullet ray tests: a spring-damper suspension along the body's up
// axis, a spinning wheel driven by motor and brake torques, and tyre grip
// solved as velocity constraints (sequential impulses) so a car stands still
// on a slope and does not jitter at rest.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/BulletWorld.h"

namespace engine {

namespace {

constexpr int solver_iterations = 4;
// Rolling resistance of a tyre on a road, as a share of its load: it lets a
// car coast down slowly and keeps a parked one from creeping.
constexpr float rolling_resistance = 0.015f;

float inertia(const WheelSettings& s) { return 0.5f * s.mass * s.radius * s.radius; }

// Bullet's ray test against a convex shape is only as exact as a tolerance
// that grows with the shape: on a 400 m road block a wheel would stand
// millimetres high and never come to rest, and on one of 500 m or more the
// ray misses the top face altogether. Wheels meet boxes by the slab test in
// the box's own frame instead.
enum class BoxCrossing { misses, enters, starts_inside };

BoxCrossing cross_box(const btCollisionObject& object, const btBoxShape& box, const btVector3& from,
                      const btVector3& to, btScalar& fraction, btVector3& normal) {
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btTransform& pose = object.getWorldTransform();
    const btVector3 start = pose.invXform(from);
    const btVector3 along = pose.invXform(to) - start;
    btScalar enter = 0.0f;
    btScalar leave = 1.0f;
    int face = -1;
    btScalar side = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(along[axis]) < 1e-12f) {
            if (std::abs(start[axis]) > half[axis]) return BoxCrossing::misses;
            continue;
        }
        btScalar near_t = (-half[axis] - start[axis]) / along[axis];
        btScalar far_t = (half[axis] - start[axis]) / along[axis];
        btScalar facing = -1.0f;
        if (near_t > far_t) {
            std::swap(near_t, far_t);
            facing = 1.0f;
        }
        if (near_t > enter) {
            enter = near_t;
            face = axis;
            side = facing;
        }
        leave = std::min(leave, far_t);
        if (enter > leave) return BoxCrossing::misses;
    }
    if (face < 0) return BoxCrossing::starts_inside;
    btVector3 local_normal(0, 0, 0);
    local_normal[face] = side;
    fraction = enter;
    normal = pose.getBasis() * local_normal;
    return BoxCrossing::enters;
}

// Nearest solid hit below a wheel, on the layers its body collides with.
class WheelRay final : public btCollisionWorld::RayResultCallback {
public:
    WheelRay(const PhysicsWorld::Impl& world, const btCollisionObject& own_body, LayerMask mask, const btVector3& from,
             const btVector3& to)
        : world_(world), own_body_(own_body), mask_(mask), from_(from), to_(to) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (&object == &own_body_ || (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
            return false;
        }
        if (((LayerMask{1} << world_.participant(object).layer) & mask_) == 0) return false;
        const btCollisionShape& shape = *object.getCollisionShape();
        if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        // A box is answered here, exactly, and kept from Bullet's own test.
        // Bullet asks through a const member; the answer is this callback's
        // result all the same.
        btScalar fraction = 1.0f;
        btVector3 normal_there;
        switch (cross_box(object, static_cast<const btBoxShape&>(shape), from_, to_, fraction, normal_there)) {
            case BoxCrossing::misses:
                return false;
            case BoxCrossing::starts_inside:
                return true;  // Bullet's answer, as for any shape the ray starts in
            case BoxCrossing::enters:
                break;
        }
        if (fraction < m_closestHitFraction) const_cast<WheelRay&>(*this).take(object, fraction, normal_there, 0);
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
        take(*result.m_collisionObject, result.m_hitFraction,
             normal_in_world ? result.m_hitNormalLocal
                             : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal,
             result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0);
        return m_closestHitFraction;
    }

    btVector3 normal{0, 1, 0};
    int part = 0;

private:
    void take(const btCollisionObject& object, btScalar fraction, const btVector3& hit_normal, int hit_part) {
        m_collisionObject = &object;
        m_closestHitFraction = fraction;
        normal = hit_normal;
        part = hit_part;
    }

    const PhysicsWorld::Impl& world_;
    const btCollisionObject& own_body_;
    LayerMask mask_;
    const btVector3& from_;
    const btVector3& to_;
};

// Hands the static colliders that a ray's bounds reach to a ray callback, as
// the world's own ray test does for every object.
class GroundLeaves final : public btDbvt::ICollide {
public:
    GroundLeaves(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& ray)
        : from_(from), to_(to), ray_(ray) {}

    void Process(const btDbvtNode* leaf) override {
        btCollisionObject& object = *static_cast<ColliderRecord*>(leaf->data)->object;
        if (!ray_.needsCollision(object.getBroadphaseHandle())) return;
        // Most leaves are boxes, which the ray callback answers itself.
        const btTransform from(btQuaternion::getIdentity(), from_);
        const btTransform to(btQuaternion::getIdentity(), to_);
        btCollisionWorld::rayTestSingle(from, to, &object, object.getCollisionShape(), object.getWorldTransform(),
                                        ray_);
    }

private:
    const btVector3& from_;
    const btVector3& to_;
    btCollisionWorld::RayResultCallback& ray_;
};

// A chassis' velocities while its wheels' impulses are solved, held apart
// from the body and handed back once: each impulse changes them exactly as
// Bullet's applyImpulse would, without going through the body every time.
class ChassisMotion {
public:
    ChassisMotion() = default;
    explicit ChassisMotion(const btRigidBody& body)
        : linear_(body.getLinearVelocity()),
          angular_(body.getAngularVelocity()),
          linear_factor_(body.getLinearFactor()),
          angular_factor_(body.getAngularFactor()),
          inverse_inertia_(body.getInvInertiaTensorWorld()),
          center_(body.getCenterOfMassPosition()),
          inverse_mass_(body.getInvMass()) {}

    btVector3 arm(const btVector3& point) const { return point - center_; }
    btVector3 velocity_at(const btVector3& arm) const { return linear_ + angular_.cross(arm); }
    // The impulse along dir at arm that changes the velocity there along dir by one.
    float denominator(const btVector3& arm, const btVector3& dir) const {
        const btVector3 turn = (arm.cross(dir) * inverse_inertia_).cross(arm);
        return inverse_mass_ + dir.dot(turn);
    }
    void push(const btVector3& impulse, const btVector3& arm) {
        linear_ += impulse * linear_factor_ * inverse_mass_;
        angular_ += inverse_inertia_ * arm.cross(impulse * linear_factor_) * angular_factor_;
    }
    void hand_back(btRigidBody& body) const {
        body.setLinearVelocity(linear_);
        body.setAngularVelocity(angular_);
    }

private:
    btVector3 linear_;
    btVector3 angular_;
    btVector3 linear_factor_;
    btVector3 angular_factor_;
    btMatrix3x3 inverse_inertia_;
    btVector3 center_;
    btScalar inverse_mass_ = 0.0f;
};

// The three below sit in the wheels' innermost loop, where a call would keep
// the chassis' velocities in memory instead of in registers.

// The velocity of the chassis at a wheel's contact, relative to a dynamic ground.
[[gnu::always_inline]] inline btVector3 contact_velocity(const ChassisMotion& chassis, const WheelRecord& w) {
    btVector3 v = chassis.velocity_at(w.arm);
    if (w.ground) v -= w.ground->getVelocityInLocalPoint(w.ground_arm);
    return v;
}

// The impulse at a wheel's contact that changes the relative velocity along dir by one.
[[gnu::always_inline]] inline float contact_denominator(const ChassisMotion& chassis, const WheelRecord& w, const btVector3& dir) {
    float k = chassis.denominator(w.arm, dir);
    if (w.ground) k += w.ground->computeImpulseDenominator(w.contact_point, dir);
    return k;
}

[[gnu::always_inline]] inline void push(ChassisMotion& chassis, const WheelRecord& w, const btVector3& impulse) {
    chassis.push(impulse, w.arm);
    if (w.ground) {
        w.ground->applyImpulse(-impulse, w.ground_arm);
        w.ground->activate();
    }
}

// Moves an accumulated impulse within [-limit, limit] and returns the step taken.
float accumulate(float& total, float delta, float limit) {
    const float before = total;
    total = std::clamp(total + delta, -limit, limit);
    return total - before;
}

}  // namespace

namespace {

// How far a wheel may go from where it last looked for ground before it
// looks again which leaves are near (a car at 15 m/s: about every 7 steps),
// and the clearance kept from the leaves left out, well above the rounding
// of the broadphase's test of a ray against a box.
const btVector3 near_room{2.0f, 0.5f, 2.0f};
const btVector3 near_clearance{0.05f, 0.05f, 0.05f};

// The first leaf a box meets, and whether it meets more.
class NearLeaves final : public btDbvt::ICollide {
public:
    void Process(const btDbvtNode* leaf) override {
        if (count == 0) first = leaf;
        ++count;
    }
    const btDbvtNode* first = nullptr;
    int count = 0;
};

bool within(const btDbvtVolume& box, const btVector3& low, const btVector3& high) {
    const btVector3& box_low = box.Mins();
    const btVector3& box_high = box.Maxs();
    return box_low.x() <= low.x() && box_low.y() <= low.y() && box_low.z() <= low.z() && high.x() <= box_high.x() &&
           high.y() <= box_high.y() && high.z() <= box_high.z();
}

}  // namespace

// The walk of the ground tree offers the leaves whose boxes the ray
// crosses. Where only one leaf's box comes near, that leaf alone is tested
// as the walk would test it, and the walk is spared.
void PhysicsWorld::Impl::wheel_ray_test(WheelRecord& wheel, const btVector3& from, const btVector3& to,
                                        LayerMask mask, btCollisionWorld::RayResultCallback& ray) {
    if ((mask & moving_layers()) != 0) {
        world.rayTest(from, to, ray);
        return;
    }
    btVector3 low = from;
    btVector3 high = from;
    low.setMin(to);
    high.setMax(to);
    if (wheel.near_ground_changes != ground_changes || !within(wheel.near_box, low, high)) {
        NearLeaves near;
        ground.collideTVNoStackAlloc(
            ground.m_root, btDbvtVolume::FromMM(low - near_room - near_clearance, high + near_room + near_clearance),
            ground_stack, near);
        wheel.near_crowded = near.count > 1;
        wheel.near_leaf = near.first;
        wheel.near_box = btDbvtVolume::FromMM(low - near_room, high + near_room);
        wheel.near_ground_changes = ground_changes;
    }
    GroundLeaves leaves(from, to, ray);
    const BroadphaseRay crossing(from, to);
    if (wheel.near_crowded)
        crossing.walk(ground, 0.0f, ground_stack, leaves);
    else if (wheel.near_leaf && crossing.crosses(wheel.near_leaf->volume))
        leaves.Process(wheel.near_leaf);
}

float FrictionCurve::grip(float slip) const noexcept {
    const float s = std::abs(slip);
    float value = asymptote_value;
    if (s <= extremum_slip) {
        value = extremum_value;
    } else if (s < asymptote_slip) {
        value = lerp(extremum_value, asymptote_value, inverse_lerp(extremum_slip, asymptote_slip, s));
    }
    return value * stiffness;
}

namespace {

// One body's wheels through a step: their contacts first (rays and the
// geometry of the contact, which no impulse changes), then the suspension's
// loads, the rounds of grip and the slips, all on the chassis' velocities
// held apart.
class WheelStep {
public:
    // False when there is nothing to do: a resting body's wheels with no motor torque.
    bool begin(PhysicsWorld::Impl& world, BodyRecord& body) {
        world_ = &world;
        body_ = &body;
        btRigidBody& rigid = *body.rigid;
        const bool driven = std::any_of(body.wheels.begin(), body.wheels.end(),
                                        [&](std::uint32_t w) { return world.wheels[w].motor_torque != 0.0f; });
        if (!rigid.isActive()) {
            if (!driven) return false;
            rigid.activate(true);
        }
        dt_ = world.settings.fixed_delta_time;
        pushed_ = !body.settings.is_kinematic;
        chassis_ = ChassisMotion(rigid);
        return true;
    }

    // Finds what each wheel stands on; true when all of it is static, so
    // that the impulses of this body reach no other.
    bool find_contacts();
    void load();
    // One round of grip of the wheel-th wheel.
    void grip(std::size_t wheel);
    void finish();

    std::size_t wheel_count() const noexcept { return pushed_ ? body_->wheels.size() : 0; }

private:
    WheelRecord& wheel(std::size_t i) const { return world_->wheels[body_->wheels[i]]; }

    PhysicsWorld::Impl* world_ = nullptr;
    BodyRecord* body_ = nullptr;
    ChassisMotion chassis_;
    btVector3 up_{0, 1, 0};
    float dt_ = 0.0f;
    bool pushed_ = false;
};

bool WheelStep::find_contacts() {
    PhysicsWorld::Impl& world = *world_;
    const Pose pose = world.body_pose(*body_);
    const Vec3 up = pose.rotation * Vec3::up();
    up_ = to_bt(up);
    const LayerMask body_mask = world.layers.collision_mask(body_->settings.layer);
    bool static_ground = true;
    for (std::size_t i = 0; i < body_->wheels.size(); ++i) {
        WheelRecord& w = wheel(i);
        const WheelSettings& s = w.settings;
        w.spin_inertia = inertia(s);
        w.spin_speed += w.motor_torque * dt_ / w.spin_inertia;
        w.impulse_forward = w.impulse_sideways = w.impulse_brake = 0.0f;

        const Vec3 top = pose.transform_point(s.center);
        const float reach = s.suspension_distance + s.radius;
        const btVector3 from = to_bt(top);
        const btVector3 to = to_bt(top - up * reach);
        const LayerMask mask = body_mask & s.ground_layers;
        WheelRay ray(world, *body_->rigid, mask, from, to);
        world.wheel_ray_test(w, from, to, mask, ray);
        WheelState& state = w.state;
        state.grounded = ray.hasHit();
        if (!state.grounded) {
            w.suspension_length = s.suspension_distance;
            w.spin_speed = move_towards(w.spin_speed, 0.0f, w.brake_torque * dt_ / w.spin_inertia);
            state.hit = {};
            continue;
        }
        const btCollisionObject& ground_object = *ray.m_collisionObject;
        btRigidBody* ground = btRigidBody::upcast(const_cast<btCollisionObject*>(&ground_object));
        if (ground && ground->getInvMass() == 0.0f) ground = nullptr;
        w.ground = ground;
        if (ground) static_ground = false;
        const float distance = ray.m_closestHitFraction * reach;
        w.suspension_length = std::clamp(distance - s.radius, 0.0f, s.suspension_distance);
        w.contact_point = to_bt(top - up * distance);
        w.arm = chassis_.arm(w.contact_point);
        if (ground) w.ground_arm = w.contact_point - ground->getCenterOfMassPosition();

        const btVector3 normal = ray.normal.normalized();
        const Quat steering = pose.rotation * w.steer_turn;
        w.forward = to_bt(project_on_plane(steering * Vec3::forward(), to_vec3(normal)).normalized());
        w.sideways = normal.cross(w.forward);
        w.k_forward = contact_denominator(chassis_, w, w.forward) + s.radius * s.radius / w.spin_inertia;
        w.k_sideways = contact_denominator(chassis_, w, w.sideways);

        const std::int64_t collider = world.collider_of(ground_object, ray.part);
        state.hit.point = to_vec3(w.contact_point);
        state.hit.normal = to_vec3(normal);
        state.hit.forward_dir = to_vec3(w.forward);
        state.hit.sideways_dir = to_vec3(w.sideways);
        state.hit.collider = collider < 0 ? ColliderId{} : world.colliders.id(static_cast<std::uint32_t>(collider));
        state.hit.user = collider < 0 ? 0 : world.colliders[static_cast<std::uint32_t>(collider)].settings.user;
    }
    return static_ground;
}

void WheelStep::load() {
    for (std::size_t i = 0; i < body_->wheels.size(); ++i) {
        WheelRecord& w = wheel(i);
        if (!w.state.grounded) continue;
        const WheelSettings& s = w.settings;
        // Compression speed from the contact's approach, not from the last
        // step, so a wheel landing after a jump is damped at once.
        const btVector3 v = contact_velocity(chassis_, w);
        const float compression = s.suspension_distance - w.suspension_length;
        const float load = std::max(0.0f, s.spring * compression - s.damper * v.dot(up_));
        if (pushed_) push(chassis_, w, up_ * (load * dt_));
        w.state.hit.force = load;
        // Grip follows the curve at the slip the tyre ended the last step with.
        w.friction_limit_forward = s.forward_friction.grip(w.state.hit.forward_slip) * load * dt_;
        w.friction_limit_sideways = s.sideways_friction.grip(w.state.hit.sideways_slip) * load * dt_;
        w.hold = (w.brake_torque + rolling_resistance * load * s.radius) * dt_;
    }
}

// Brake, rolling and sideways grip.
void WheelStep::grip(std::size_t wheel_index) {
    WheelRecord& w = wheel(wheel_index);
    if (!w.state.grounded) return;
    const float radius = w.settings.radius;
    w.spin_speed += accumulate(w.impulse_brake, -w.spin_speed * w.spin_inertia, w.hold) / w.spin_inertia;

    const float slip = contact_velocity(chassis_, w).dot(w.forward) - w.spin_speed * radius;
    const float rolling = accumulate(w.impulse_forward, -slip / w.k_forward, w.friction_limit_forward);
    push(chassis_, w, w.forward * rolling);
    w.spin_speed -= rolling * radius / w.spin_inertia;

    const float slide = contact_velocity(chassis_, w).dot(w.sideways);
    push(chassis_, w, w.sideways * accumulate(w.impulse_sideways, -slide / w.k_sideways, w.friction_limit_sideways));
}

void WheelStep::finish() {
    if (pushed_) chassis_.hand_back(*body_->rigid);
    for (std::size_t i = 0; i < body_->wheels.size(); ++i) {
        WheelRecord& w = wheel(i);
        w.spin_angle = repeat(w.spin_angle + w.spin_speed * dt_ * rad_to_deg, 360.0f);
        if (!w.state.grounded) continue;
        const btVector3 v = contact_velocity(chassis_, w);
        const float ground_speed = v.dot(w.forward);
        const float scale = std::max(std::abs(ground_speed), 1.0f);
        w.state.hit.forward_slip = (w.spin_speed * w.settings.radius - ground_speed) / scale;
        w.state.hit.sideways_slip = v.dot(w.sideways) / scale;
    }
}

// Bodies whose wheels stand on static ground alone share nothing while
// their grips are solved, so a few are solved side by side: one chassis'
// impulses each wait on the last, and the processor would idle between
// them. Each body's wheels still take their impulses in their own order.
class WheelSteps {
public:
    static constexpr std::size_t side_by_side = 4;

    WheelStep& next() { return steps_[count_]; }
    // Takes the step begun with next(). One that stands on a body may push
    // it: it is solved after those before it and before those after it.
    void add(bool static_ground) {
        if (static_ground) {
            if (++count_ == steps_.size()) solve();
            return;
        }
        solve(0, count_);
        solve(count_, count_ + 1);
        count_ = 0;
    }
    void solve() {
        solve(0, count_);
        count_ = 0;
    }

private:
    void solve(std::size_t first, std::size_t last) {
        std::size_t wheels = 0;
        for (std::size_t b = first; b < last; ++b) {
            steps_[b].load();
            wheels = std::max(wheels, steps_[b].wheel_count());
        }
        for (int round = 0; round < solver_iterations; ++round)
            for (std::size_t w = 0; w < wheels; ++w)
                for (std::size_t b = first; b < last; ++b)
                    if (w < steps_[b].wheel_count()) steps_[b].grip(w);
        for (std::size_t b = first; b < last; ++b) steps_[b].finish();
    }

    std::array<WheelStep, side_by_side> steps_;
    std::size_t count_ = 0;
};

}  // namespace

void PhysicsWorld::Impl::place_wheels(BodyRecord& body) {
    body.wheels_placed = true;
    const Pose pose = body_pose(body);
    for (const auto slot : body.wheels) {
        WheelRecord& w = wheels[slot];
        w.state.position = pose.transform_point(w.settings.center - Vec3::up() * w.suspension_length);
        w.state.rotation = pose.rotation * w.steer_turn * Quat::angle_axis(w.spin_angle, Vec3::right());
        w.state.rpm = w.spin_speed * 60.0f / (2.0f * pi);
    }
}

// ---------------------------------------------------------------------------
// PhysicsWorld: wheels

namespace {

void validate(const WheelSettings& s) {
    auto require_positive = [](float value, const char* field) {
        if (!(value > 0.0f)) {
            throw std::invalid_argument(std::string("wheel ") + field + " must be positive, got " +
                                        std::to_string(value));
        }
    };
    require_positive(s.radius, "radius");
    require_positive(s.mass, "mass");
    if (!(s.suspension_distance >= 0.0f) || !(s.spring >= 0.0f) || !(s.damper >= 0.0f)) {
        throw std::invalid_argument("wheel suspension_distance, spring and damper must not be negative");
    }
}

}  // namespace

void PhysicsWorld::update_wheels() {
    Impl& w = *impl_;
    WheelSteps side_by_side;
    for (const auto slot : w.body_order) {
        BodyRecord& body = w.bodies[slot];
        if (body.wheels.empty()) continue;
        WheelStep& step = side_by_side.next();
        if (step.begin(w, body)) side_by_side.add(step.find_contacts());
    }
    side_by_side.solve();
}

WheelId PhysicsWorld::add_wheel(BodyId body_id, const WheelSettings& settings) {
    Impl& w = *impl_;
    BodyRecord& body = w.body(body_id);
    validate(settings);
    auto record = w.wheels.make();
    record->settings = settings;
    record->body = body_id;
    record->suspension_length = settings.suspension_distance;
    const WheelId id = w.wheels.insert(std::move(record));
    body.wheels.push_back(id.index);
    w.place_wheels(body);
    return id;
}

void PhysicsWorld::remove_wheel(WheelId id) {
    Impl& w = *impl_;
    const WheelRecord& wheel = w.wheels.at(id);
    if (BodyRecord* body = w.bodies.find(wheel.body)) std::erase(body->wheels, id.index);
    w.wheels.erase(id);
}

const WheelSettings& PhysicsWorld::wheel_settings(WheelId id) const { return impl_->wheels.at(id).settings; }

void PhysicsWorld::set_wheel_settings(WheelId id, const WheelSettings& settings) {
    validate(settings);
    impl_->wheels.at(id).settings = settings;
}

void PhysicsWorld::set_motor_torque(WheelId id, float torque) { impl_->wheels.at(id).motor_torque = torque; }

void PhysicsWorld::set_brake_torque(WheelId id, float torque) {
    impl_->wheels.at(id).brake_torque = std::max(0.0f, torque);
}

void PhysicsWorld::set_steer_angle(WheelId id, float degrees) {
    WheelRecord& wheel = impl_->wheels.at(id);
    wheel.steer_turn = Quat::angle_axis(degrees, Vec3::up());
}

const WheelState& PhysicsWorld::wheel_state(WheelId id) const {
    Impl& w = *impl_;
    const WheelRecord& wheel = w.wheels.at(id);
    // Most steps nobody looks at a wheel's pose: it is placed when asked for.
    if (BodyRecord* body = w.bodies.find(wheel.body); body != nullptr && !body->wheels_placed) w.place_wheels(*body);
    return wheel.state;
}

}  // namespace engine
