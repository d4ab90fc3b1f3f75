#pragma once

#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/memory/Owned.h"
#include "engine/physics/BodySettings.h"
#include "engine/physics/ColliderSettings.h"
#include "engine/physics/ContactEvent.h"
#include "engine/physics/PhysicsIds.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Pose.h"
#include "engine/physics/RayHit.h"
#include "engine/physics/WheelSettings.h"

namespace engine {

struct PhysicsSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    float fixed_delta_time = 0.02f;
};

// Rigid bodies, colliders, wheels and queries over Bullet, in this engine's
// frame (Y up, +Z forward, left-handed; angles in degrees, angular
// velocities in radians per second). Rigid-body mechanics is symmetric under
// mirroring, so the left-handed coordinates go to Bullet as they are and
// every cross product keeps its meaning here.
//
// Deterministic: the same calls in the same order give the same poses bit
// for bit. Everything is kept in creation order, contacts are reported
// sorted, and a steady-state step allocates nothing.
//
// Ids are generation-checked: passing a removed one throws std::out_of_range.
// Bad settings (a non-positive mass, an unknown layer, a mesh on a body)
// throw std::invalid_argument naming the field.
class PhysicsWorld {
public:
    // Two surfaces closer than this touch, for contact reporting.
    static constexpr float contact_offset = 0.01f;

    explicit PhysicsWorld(PhysicsLayers layers = {}, PhysicsSettings settings = {});
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    const PhysicsLayers& layers() const noexcept;
    // Re-filters every pair; meant for content load.
    void set_layers(PhysicsLayers layers);
    float fixed_delta_time() const noexcept;
    Vec3 gravity() const noexcept;
    void set_gravity(const Vec3& gravity);

    // One fixed step: wheels, the Bullet step, triggers following their
    // bodies, then the contact events of the step.
    void step();
    // The wheels' part of step() on its own: suspension, drive and grip of
    // every body with wheels, from the poses as they stand.
    void update_wheels();
    // The events of the last step, sorted by the creation order of (a, b).
    std::span<const ContactEvent> contact_events() const noexcept;
    // Bodies that were awake during the last step, in creation order: the
    // ones whose poses may have changed.
    std::span<const BodyId> moved_bodies() const noexcept;

    // Room made ahead (as a scene loads) for this many bodies, each with
    // room for `colliders_per_body`, and colliders, besides those there are,
    // so that making them later allocates nothing. Nothing the world does
    // changes.
    void reserve(std::size_t bodies, std::size_t colliders, std::size_t colliders_per_body);

    // Bodies. The pose is the body object's; its centre of mass sits where
    // the settings say.
    BodyId add_body(const BodySettings& settings, const Pose& pose);
    // Its colliders stay, static where they are; its wheels stop working.
    void remove_body(BodyId body);
    const BodySettings& body_settings(BodyId body) const;
    // Applies every field, keeping pose and velocities.
    void set_body_settings(BodyId body, const BodySettings& settings);
    Pose body_pose(BodyId body) const;
    // A teleport: also for kinematic bodies, which then do not push anything
    // on the way.
    void set_body_pose(BodyId body, const Pose& pose, Velocity velocity);
    // Kinematic bodies only: reach this pose at the end of the next step,
    // pushing dynamic bodies on the way.
    void move_kinematic(BodyId body, const Pose& pose);
    Vec3 velocity(BodyId body) const;
    void set_velocity(BodyId body, const Vec3& velocity);
    Vec3 angular_velocity(BodyId body) const;
    void set_angular_velocity(BodyId body, const Vec3& radians_per_second);
    // Velocity of the body's material at a world point.
    Vec3 point_velocity(BodyId body, const Vec3& point) const;
    Vec3 world_center_of_mass(BodyId body) const;
    void add_force(BodyId body, const Vec3& force, ForceMode mode = ForceMode::force);
    // In the body object's local frame.
    void add_relative_force(BodyId body, const Vec3& force, ForceMode mode = ForceMode::force);
    void add_force_at_position(BodyId body, const Vec3& force, const Vec3& point, ForceMode mode = ForceMode::force);
    void add_torque(BodyId body, const Vec3& torque, ForceMode mode = ForceMode::force);
    void add_relative_torque(BodyId body, const Vec3& torque, ForceMode mode = ForceMode::force);
    bool is_sleeping(BodyId body) const;
    void wake_up(BodyId body);

    // Colliders. With a body the pose is relative to the body object and the
    // collider moves with it; without one it is a static collider and the
    // pose is in the world.
    ColliderId add_collider(const ColliderSettings& settings, const Pose& pose, BodyId body = {});
    // Pairs it was in report their exits in the next step.
    void remove_collider(ColliderId collider);
    const ColliderSettings& collider_settings(ColliderId collider) const;
    void set_collider_settings(ColliderId collider, const ColliderSettings& settings);
    // Moves it onto another body (or makes it static) at the given pose.
    void set_collider_body(ColliderId collider, BodyId body, const Pose& pose);
    BodyId collider_body(ColliderId collider) const;
    void set_collider_pose(ColliderId collider, const Pose& pose);
    Pose collider_world_pose(ColliderId collider) const;
    // A disabled collider is out of the world; its pairs exit.
    void set_collider_enabled(ColliderId collider, bool enabled);

    // Queries. Masks select the colliders' own layers; the default mask is
    // every layer except "Ignore Raycast". A ray from inside a shape does not
    // hit that shape.
    std::optional<RayHit> raycast(const Ray& ray, float max_distance = std::numeric_limits<float>::infinity()) const;
    std::optional<RayHit> raycast(const Ray& ray, float max_distance, LayerMask mask,
                                  QueryTriggers triggers = QueryTriggers::collide) const;
    // Replaces hits with every collider the ray crosses, nearest first.
    void raycast_all(const Ray& ray, float max_distance, LayerMask mask, std::vector<RayHit>& hits,
                     QueryTriggers triggers = QueryTriggers::collide) const;
    // Replaces colliders with those overlapping the sphere, in creation order.
    void overlap_sphere(const Vec3& center, float radius, LayerMask mask, std::vector<ColliderId>& colliders,
                        QueryTriggers triggers = QueryTriggers::collide) const;

    // Wheels, solved before each Bullet step against the layers their body
    // collides with. Torques in newton-metres, steering in degrees (positive
    // turns right).
    WheelId add_wheel(BodyId body, const WheelSettings& settings);
    void remove_wheel(WheelId wheel);
    const WheelSettings& wheel_settings(WheelId wheel) const;
    void set_wheel_settings(WheelId wheel, const WheelSettings& settings);
    void set_motor_torque(WheelId wheel, float torque);
    void set_brake_torque(WheelId wheel, float torque);
    void set_steer_angle(WheelId wheel, float degrees);
    const WheelState& wheel_state(WheelId wheel) const;

    struct Impl;

private:
    Owned<Impl> impl_;
};

}  // namespace engine
