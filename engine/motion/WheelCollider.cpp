/*
 * Keeps a wheel in the physics world while the component is enabled and a live rigid body sits on
 * its object or above it. Torques, steering and tuning are held in the component's own fields, so
 * hang can remove the wheel and add it to another body without losing them. id_ tells whether a
 * wheel exists: without one the setters only store and the queries give a resting answer. scene_
 * is set by on_enable, cleared by on_disable, and must be set before hang runs.
 */
#include "engine/motion/WheelCollider.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/motion/MotionFields.h"
#include "engine/motion/PhysicsScene.h"
#include "engine/motion/Poses.h"
#include "engine/motion/RigidBody.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// Drivers set their wheels every step, mostly to what they were: only a
// change goes to the physics world. Bit for bit, so that -0 still replaces +0.
bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The search starts at the object itself, so its own body wins over an ancestor's. A body that is
// disabled or has no id yet is passed over and the climb goes on, because add_wheel needs the id
// of a body in the physics world.
RigidBody* body_above(SceneObject& object) {
    for (SceneObject* at = &object; at != nullptr; at = at->parent())
        if (RigidBody* body = at->get_component<RigidBody>(); body != nullptr && body->enabled() && body->id())
            return body;
    return nullptr;
}

}  // namespace

// The fields are bound as plain members with no setter between, and reach the physics world when
// settings gathers them for hang or replace. Torques and steering go through methods, which pass a
// change on at once.
void WheelCollider::bind(Binder<WheelCollider>& b) {
    b.purpose("A wheel of the rigid body above it: suspension, spring and damper, tyre grip");
    b.field("radius", &WheelCollider::radius_, "the wheel's radius in metres");
    b.field("suspension_distance", &WheelCollider::suspension_distance_, "metres the suspension travels");
    b.field("spring", &WheelCollider::spring_, "newtons per metre of compression");
    b.field("damper", &WheelCollider::damper_, "newtons per metre a second of compression speed");
    b.field("mass", &WheelCollider::mass_, "the wheel's own kilograms, for its spin");
    b.field("center", &WheelCollider::center_, "where the wheel hangs in its object's frame, in metres");
    b.field("forward_friction", &WheelCollider::forward_friction_, "the tyre's grip curve along the wheel");
    b.field("sideways_friction", &WheelCollider::sideways_friction_, "the tyre's grip curve across the wheel");
    b.field("ground", &WheelCollider::ground_, "the layers the wheel may stand on");
    b.method("set_motor_torque", &WheelCollider::set_motor_torque, "drives the wheel with that many newton-metres");
    b.method("set_brake_torque", &WheelCollider::set_brake_torque, "brakes the wheel with that many newton-metres");
    b.method("set_steer_angle", &WheelCollider::set_steer_angle,
             "steers the wheel that many degrees; positive turns right");
}

// The value is stored even with no wheel to take it; hang sends it when a wheel is added. The same
// holds for the brake and the steering.
void WheelCollider::set_motor_torque(float torque) {
    if (same(torque, motor_torque_)) return;
    motor_torque_ = torque;
    if (id_) scene_->world().set_motor_torque(id_, torque);
}

void WheelCollider::set_brake_torque(float torque) {
    if (same(torque, brake_torque_)) return;
    brake_torque_ = torque;
    if (id_) scene_->world().set_brake_torque(id_, torque);
}

void WheelCollider::set_steer_angle(float degrees) {
    if (same(degrees, steer_angle_)) return;
    steer_angle_ = degrees;
    if (id_) scene_->world().set_steer_angle(id_, degrees);
}

RigidBody* WheelCollider::attached_rigid_body() const noexcept { return body_.get(); }

// The address comes from a reference the physics world returns, so callers here read it at once
// and do not keep it.
const WheelState* WheelCollider::state() const { return id_ ? &scene_->world().wheel_state(id_) : nullptr; }

bool WheelCollider::is_grounded() const {
    const WheelState* wheel = state();
    return wheel != nullptr && wheel->grounded;
}

std::optional<WheelGroundHit> WheelCollider::ground_hit() const {
    const WheelState* wheel = state();
    if (wheel == nullptr || !wheel->grounded) return std::nullopt;
    const WheelHit& hit = wheel->hit;
    // Filled by position: the first four members share one type, so reordering WheelGroundHit
    // would still compile and mix them up.
    return WheelGroundHit{hit.point, hit.normal,       hit.forward_dir,   hit.sideways_dir,
                          hit.force, hit.forward_slip, hit.sideways_slip, scene_->collider(hit.user)};
}

Pose WheelCollider::world_pose() const {
    const WheelState* wheel = state();
    if (wheel != nullptr) return {wheel->position, wheel->rotation};
    // With no wheel there is no suspension or steering to ask about, so the answer is the scaled
    // centre placed by the object's own pose.
    const Pose pose = engine::world_pose(transform());
    return {pose.transform_point(scale(center_, transform().lossy_scale())), pose.rotation};
}

float WheelCollider::rpm() const {
    const WheelState* wheel = state();
    return wheel != nullptr ? wheel->rpm : 0.0f;
}

// Gathers the wheel as the physics world wants it, with the centre in the body's frame and the
// object's scale already applied. A radius of 0.5 under a vertical scale of 2 becomes 1.0, while
// spring, damper and mass go in as they are.
WheelSettings WheelCollider::settings(const RigidBody& body) const {
    // Without abs a mirrored object would give a negative radius and travel.
    const Vec3 lossy = abs(transform().lossy_scale());
    const Pose frame = relative_pose(engine::world_pose(body.transform()), engine::world_pose(transform()));
    WheelSettings s;
    s.center = frame.transform_point(scale(center_, lossy));
    s.radius = radius_ * lossy.y;
    s.suspension_distance = suspension_distance_ * lossy.y;
    s.spring = spring_;
    s.damper = damper_;
    s.mass = mass_;
    s.forward_friction = forward_friction_;
    s.sideways_friction = sideways_friction_;
    s.ground_layers = ground_.mask;
    return s;
}

void WheelCollider::hang(RigidBody* body) {
    PhysicsWorld& world = scene_->world();
    // The exchange empties id_ along with the removal, so no handle to the removed wheel stays
    // behind when body is null.
    if (id_) world.remove_wheel(std::exchange(id_, WheelId{}));
    body_ = body;
    synced_ = object().world().transform_clock();
    if (body == nullptr) return;
    id_ = world.add_wheel(body->id(), settings(*body));
    // The settings carry no torque or steering, so a new wheel has to be told the stored values
    // again.
    world.set_motor_torque(id_, motor_torque_);
    world.set_brake_torque(id_, brake_torque_);
    world.set_steer_angle(id_, steer_angle_);
}

void WheelCollider::on_enable() {
    PhysicsScene& scene = PhysicsScene::of(runtime());
    scene_ = &scene;
    scene.add(*this);
    hang(body_above(object()));
}

void WheelCollider::start() {
    // By now every rigid body around it has come into the world.
    if (!body_) log().warning(describe() + ": no RigidBody on its object or above it, so the wheel does nothing");
}

void WheelCollider::on_disable() {
    if (scene_ == nullptr) return;
    // The wheel goes while scene_ still points at the scene that holds it.
    if (id_) scene_->world().remove_wheel(std::exchange(id_, WheelId{}));
    body_.reset();
    scene_->remove(*this);
    scene_ = nullptr;
}

void WheelCollider::refresh_body() {
    RigidBody* body = body_above(object());
    // The second test hangs the wheel again when the body is the same but id_ is empty.
    if (body != body_.get() || (body != nullptr && !id_)) hang(body);
}

void WheelCollider::follow_transform(std::uint64_t since) {
    // As for colliders: the body carries it, only the chain below the body counts.
    const RigidBody* body = body_.get();
    // The later of the two clocks counts: with since at 10 and synced_ at 14, a move stamped 12 is
    // already in the settings and causes no work.
    if (transform().changed_since(std::max(since, synced_), body != nullptr ? &body->transform() : nullptr)) replace();
}

// On the same body the settings are replaced under the existing id, and no torque is sent again.
// Another body, or none, means a new hang.
void WheelCollider::replace() {
    synced_ = object().world().transform_clock();
    RigidBody* body = body_above(object());
    if (body != nullptr && body == body_.get())
        scene_->world().set_wheel_settings(id_, settings(*body));
    else
        hang(body);
}

}  // namespace engine
