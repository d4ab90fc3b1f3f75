/*
 * Ties a component's settings and its object's transform to a body in the physics world. The
 * fields hold the settings whether or not a body exists; enabling makes the body from them, and
 * later setters send them on through apply_settings. The id is the test for a live body: without
 * one, state reads as a default and changes to motion are dropped. PhysicsScene calls
 * follow_transform before a step and move_object after it, and synced_ keeps the body from
 * following transform writes it already has.
 */
#include "engine/motion/RigidBody.h"

#include <algorithm>
#include <utility>

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/motion/Collider.h"
#include "engine/motion/PhysicsScene.h"
#include "engine/motion/Poses.h"
#include "engine/motion/WheelCollider.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// The enumerator's value is the position of its bit: freeze_rotation_x is 3, so its flag is 1 << 3
// = 8.
constexpr Constraints flag_of(Constraint constraint) noexcept {
    return static_cast<Constraints>(1u << static_cast<unsigned>(constraint));
}
// Content stores Constraint values while the world takes Constraints flags; reordering either so
// that one of these pairs no longer matches stops the build.
static_assert(flag_of(Constraint::freeze_position_x) == Constraints::freeze_position_x &&
                  flag_of(Constraint::freeze_position_z) == Constraints::freeze_position_z &&
                  flag_of(Constraint::freeze_rotation_x) == Constraints::freeze_rotation_x &&
                  flag_of(Constraint::freeze_rotation_z) == Constraints::freeze_rotation_z,
              "Constraint counts the bits of Constraints");

// The colliders and wheels of `object` and its children.
template <class Visit>
void for_each_attachable(SceneObject& object, Visit&& visit) {
    // Goes through the whole tree, even past other rigid bodies, so visitors must sort out for
    // themselves what belongs to which body. The visitor has to accept both types.
    for (const auto& component : object.components()) {
        if (auto* collider = dynamic_cast<Collider*>(component))
            visit(*collider);
        else if (auto* wheel = dynamic_cast<WheelCollider*>(component))
            visit(*wheel);
    }
    for (SceneObject* child : object.children()) for_each_attachable(*child, visit);
}

}  // namespace

void RigidBody::bind(Binder<RigidBody>& b) {
    b.purpose("Puts its object under physics, its shape made of the colliders below it");
    b.field("mass", &RigidBody::mass_, "kilograms, above 0");
    b.field("drag", &RigidBody::drag_, "velocity lost per second; 0 keeps it");
    b.field("angular_drag", &RigidBody::angular_drag_, "turning speed lost per second");
    b.field("use_gravity", &RigidBody::use_gravity_, "whether gravity pulls it");
    b.field("is_kinematic", &RigidBody::is_kinematic_,
            "whether it follows its transform, pushing others and not pushed");
    b.field("constraints", &RigidBody::constraints_, "the axes it may not move along or turn about");
    b.field("center_of_mass", &RigidBody::center_of_mass_,
            "the centre of mass in the object's frame, in metres; else the colliders give it");
    b.method("set_is_kinematic", &RigidBody::set_is_kinematic,
             "makes it follow its transform, or puts it back under physics");
    b.method("set_use_gravity", &RigidBody::set_use_gravity, "lets gravity pull it, or not");
    b.method("wake_up", &RigidBody::wake_up, "makes a resting body move again");
}

// Like the other setters, stores the value first, since apply_settings sends what the fields hold.
// Without a body the value waits in its field until on_enable.
void RigidBody::set_mass(float mass) {
    mass_ = mass;
    apply_settings();
}

void RigidBody::set_use_gravity(bool use_gravity) {
    use_gravity_ = use_gravity;
    apply_settings();
}

void RigidBody::set_is_kinematic(bool is_kinematic) {
    is_kinematic_ = is_kinematic;
    apply_settings();
}

// Joins the flags with or, so a constraint listed twice counts once and an empty list gives none.
// Position y and rotation x give 2 | 8 = 10.
Constraints RigidBody::constraints() const noexcept {
    Constraints flags = Constraints::none;
    for (const Constraint constraint : constraints_) flags = flags | flag_of(constraint);
    return flags;
}

// Rebuilds the list in the enum's order with each constraint at most once, whatever order it had
// before.
void RigidBody::set_constraints(Constraints constraints) {
    constraints_.clear();
    for (std::size_t i = 0; i < enum_names(Constraint{}).size(); ++i) {
        const auto constraint = static_cast<Constraint>(i);
        if (has(constraints, flag_of(constraint))) constraints_.push_back(constraint);
    }
    apply_settings();
}

Vec3 RigidBody::center_of_mass() const {
    if (center_of_mass_) return *center_of_mass_;
    if (!id_) return {};
    const PhysicsWorld& world = scene_->world();
    // Turns the world point into the body's frame: for an unrotated body at (10, 0, 0) with its
    // centre at (10, 1, 0), the result is (0, 1, 0). The identity rotation only fills the pose, as
    // just the position is used.
    return relative_pose(world.body_pose(id_), {world.world_center_of_mass(id_), Quat::identity()}).position;
}

void RigidBody::set_center_of_mass(const Vec3& center) {
    center_of_mass_ = center;
    apply_settings();
}

// Without a body the object's position stands in for the centre, even if one has been set.
Vec3 RigidBody::world_center_of_mass() const {
    return id_ ? scene_->world().world_center_of_mass(id_) : transform().position();
}

Vec3 RigidBody::velocity() const { return id_ ? scene_->world().velocity(id_) : Vec3{}; }

void RigidBody::set_velocity(const Vec3& velocity) {
    if (id_) scene_->world().set_velocity(id_, velocity);
}

Vec3 RigidBody::angular_velocity() const { return id_ ? scene_->world().angular_velocity(id_) : Vec3{}; }

void RigidBody::set_angular_velocity(const Vec3& radians_per_second) {
    if (id_) scene_->world().set_angular_velocity(id_, radians_per_second);
}

Vec3 RigidBody::point_velocity(const Vec3& point) const {
    return id_ ? scene_->world().point_velocity(id_, point) : Vec3{};
}

// Forces given while there is no body are not kept for later.
void RigidBody::add_force(const Vec3& force, ForceMode mode) {
    if (id_) scene_->world().add_force(id_, force, mode);
}

void RigidBody::add_relative_force(const Vec3& force, ForceMode mode) {
    if (id_) scene_->world().add_relative_force(id_, force, mode);
}

void RigidBody::add_force_at_position(const Vec3& force, const Vec3& point, ForceMode mode) {
    if (id_) scene_->world().add_force_at_position(id_, force, point, mode);
}

void RigidBody::add_torque(const Vec3& torque, ForceMode mode) {
    if (id_) scene_->world().add_torque(id_, torque, mode);
}

void RigidBody::add_relative_torque(const Vec3& torque, ForceMode mode) {
    if (id_) scene_->world().add_relative_torque(id_, torque, mode);
}

// The transform moves even without a body. The stamp comes after both writes, so the next
// follow_transform does not take them for a new move and place the body again.
void RigidBody::set_pose(const Vec3& position, const Quat& rotation, Velocity velocity) {
    transform().set_position(position);
    transform().set_rotation(rotation);
    if (!id_) return;
    scene_->world().set_body_pose(id_, world_pose(transform()), velocity);
    synced_ = object().world().transform_clock();
}

bool RigidBody::is_sleeping() const { return id_ && scene_->world().is_sleeping(id_); }

void RigidBody::wake_up() {
    if (id_) scene_->world().wake_up(id_);
}

// The whole set goes to the world on every change. The layer is the copy in layer_, not the
// object's present one, so whoever changes it must update layer_ first.
BodySettings RigidBody::settings() const {
    BodySettings s;
    s.mass = mass_;
    s.drag = drag_;
    s.angular_drag = angular_drag_;
    s.use_gravity = use_gravity_;
    s.is_kinematic = is_kinematic_;
    s.constraints = constraints();
    s.center_of_mass = center_of_mass_;
    s.layer = layer_;
    return s;
}

void RigidBody::apply_settings() {
    if (id_) scene_->world().set_body_settings(id_, settings());
}

void RigidBody::on_enable() {
    PhysicsScene& scene = PhysicsScene::of(runtime());
    layer_ = object().layer();
    scale_ = transform().lossy_scale();
    // scene_ is set only once the world has given an id, so if add_body throws, on_disable finds
    // null and has nothing to undo.
    id_ = scene.world().add_body(settings(), world_pose(transform()));
    scene_ = &scene;
    synced_ = object().world().transform_clock();
    // Needs the new id, which indexes the scene's table of owners.
    scene.add(*this);
    refresh_attached();
}

void RigidBody::on_disable() {
    if (scene_ == nullptr) return;
    // Must come before id_ is cleared, because the scene finds the body's entry through it.
    scene_->remove(*this);
    // Without its id the colliders below look past it, to a body further up or to none.
    const BodyId body = std::exchange(id_, BodyId{});
    refresh_attached();
    // The body goes last, after the colliders and wheels have looked for another one.
    scene_->world().remove_body(body);
    scene_ = nullptr;
}

void RigidBody::refresh_attached() {
    for_each_attachable(object(), [](auto& attached) {
        // Those without a scene are not in the physics at present and are passed over.
        if (attached.scene_ != nullptr) attached.refresh_body();
    });
}

void RigidBody::follow_transform(std::uint64_t since) {
    const int layer = object().layer();
    // Checked ahead of the early return below, so a new layer is taken up even when the transform
    // has not moved.
    if (layer != layer_) {
        layer_ = layer;
        apply_settings();
    }
    // The later stamp wins: with the scene synced at 100 and set_pose at 120, the write at 120 is
    // skipped and one at 125 is followed.
    if (!transform().changed_since(std::max(since, synced_))) return;
    synced_ = object().world().transform_clock();
    const Vec3 lossy = transform().lossy_scale();
    if (lossy != scale_) {
        scale_ = lossy;
        // Their sizes and places in the body scale with it.
        for_each_attachable(object(), [this](auto& attached) {
            // Colliders and wheels that belong to another body further down are left alone.
            if (attached.scene_ != nullptr && attached.attached_rigid_body() == this) attached.replace();
        });
    }
    const Pose pose = world_pose(transform());
    if (is_kinematic_)
        scene_->world().move_kinematic(id_, pose);
    else
        scene_->world().set_body_pose(id_, pose, Velocity::keep);
}

// Also puts back an object carried off by its parent: if the parent's move shifts it from x = 5 to
// 7 while its body stays at 5, the poses differ and it returns to 5.
void RigidBody::move_object() {
    const Pose pose = scene_->world().body_pose(id_);
    // A body awake but at rest leaves its object unmoved, to whoever watches for changes.
    if (pose == world_pose(transform())) return;
    transform().set_position(pose.position);
    transform().set_rotation(pose.rotation);
}

}  // namespace engine
