#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/BodySettings.h"
#include "engine/physics/PhysicsIds.h"
#include "engine/physics/Pose.h"

namespace engine {

template <class T>
class Binder;
template <class T>
class Roster;
class PhysicsScene;

// One axis a body may not move along or turn about, as content names it;
// in the order of the Constraints flags.
enum class Constraint : std::uint8_t {
    freeze_position_x,
    freeze_position_y,
    freeze_position_z,
    freeze_rotation_x,
    freeze_rotation_y,
    freeze_rotation_z,
};
constexpr std::array<std::string_view, 6> enum_names(Constraint) {
    return {"freeze_position_x", "freeze_position_y", "freeze_position_z",
            "freeze_rotation_x", "freeze_rotation_y", "freeze_rotation_z"};
}

// Puts its object under physics: the colliders of the object and of its
// children (down to the next rigid body) make up its shape, and after each
// physics step the body moves the object. A kinematic body is the other way
// round: it follows its transform, pushing dynamic bodies on the way, and is
// not pushed itself.
//
// Game code that sets the transform of a dynamic body teleports it and keeps
// its velocity; set_pose says whether to keep or clear it. Velocities,
// forces and the body's state are there while the component is enabled on
// an active object; before that they read as zero and changes to them are
// dropped. Angular velocities are in radians per second.
class RigidBody : public Component {
    ENGINE_COMPONENT(RigidBody, Component)
public:
    static void bind(Binder<RigidBody>& b);

    float mass() const noexcept { return mass_; }
    void set_mass(float mass);
    float drag() const noexcept { return drag_; }
    float angular_drag() const noexcept { return angular_drag_; }
    bool use_gravity() const noexcept { return use_gravity_; }
    void set_use_gravity(bool use_gravity);
    bool is_kinematic() const noexcept { return is_kinematic_; }
    void set_is_kinematic(bool is_kinematic);
    Constraints constraints() const noexcept;
    void set_constraints(Constraints constraints);
    // In the object's frame: the one set, else the one the colliders give.
    Vec3 center_of_mass() const;
    void set_center_of_mass(const Vec3& center);
    Vec3 world_center_of_mass() const;

    Vec3 velocity() const;
    void set_velocity(const Vec3& velocity);
    Vec3 angular_velocity() const;
    void set_angular_velocity(const Vec3& radians_per_second);
    // Of the body's material at a world point.
    Vec3 point_velocity(const Vec3& point) const;

    void add_force(const Vec3& force, ForceMode mode = ForceMode::force);
    // In the object's own frame.
    void add_relative_force(const Vec3& force, ForceMode mode = ForceMode::force);
    void add_force_at_position(const Vec3& force, const Vec3& point, ForceMode mode = ForceMode::force);
    void add_torque(const Vec3& torque, ForceMode mode = ForceMode::force);
    void add_relative_torque(const Vec3& torque, ForceMode mode = ForceMode::force);

    // Moves object and body there at once, as a pool or a reset does.
    void set_pose(const Vec3& position, const Quat& rotation, Velocity velocity);
    bool is_sleeping() const;
    void wake_up();

    // Its handle in the physics world; empty while it has no body.
    BodyId id() const noexcept { return id_; }

    void on_enable() override;
    void on_disable() override;

private:
    friend class Roster<RigidBody>;
    friend class PhysicsScene;

    BodySettings settings() const;
    void apply_settings();
    // The colliders and wheels below it, down to the next rigid body, find their body again.
    void refresh_attached();
    // Moves the body where game code put the object, if it did after `since`.
    void follow_transform(std::uint64_t since);
    // After a step: the object goes where the body went.
    void move_object();

    float mass_ = BodySettings{}.mass;
    float drag_ = BodySettings{}.drag;
    float angular_drag_ = BodySettings{}.angular_drag;
    bool use_gravity_ = BodySettings{}.use_gravity;
    bool is_kinematic_ = BodySettings{}.is_kinematic;
    std::vector<Constraint> constraints_;
    std::optional<Vec3> center_of_mass_;

    PhysicsScene* scene_ = nullptr;  // set while it has a body
    BodyId id_;
    Vec3 scale_;
    int layer_ = 0;
    std::uint64_t synced_ = 0;
    std::size_t slot_ = 0;
};

}  // namespace engine
