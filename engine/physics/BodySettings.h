#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/Vec3.h"

namespace engine {

// Axes a body may not move along or turn about, in world space.
enum class Constraints : std::uint8_t {
    none = 0,
    freeze_position_x = 1 << 0,
    freeze_position_y = 1 << 1,
    freeze_position_z = 1 << 2,
    freeze_rotation_x = 1 << 3,
    freeze_rotation_y = 1 << 4,
    freeze_rotation_z = 1 << 5,
};

constexpr Constraints operator|(Constraints a, Constraints b) noexcept {
    return static_cast<Constraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool has(Constraints set, Constraints flag) noexcept {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}
// "freeze_position_x" ... "freeze_rotation_z"; nullopt for any other name.
std::optional<Constraints> constraint_from_name(std::string_view name) noexcept;

// How add_force and add_torque read their vector: a force or torque over the
// next step (newtons, newton-metres), an acceleration over the next step that
// ignores mass, an impulse applied at once, or a velocity change applied at
// once that ignores mass.
enum class ForceMode : std::uint8_t { force, acceleration, impulse, velocity_change };

// Whether a teleport keeps the body's velocities or stops it.
enum class Velocity : std::uint8_t { keep, clear };

struct BodySettings {
    float mass = 1.0f;  // kilograms, > 0
    // Velocity lost per second, as v' = v / (1 + drag * dt) each step: 0 keeps
    // it, large values stop the body quickly.
    float drag = 0.0f;
    float angular_drag = 0.05f;
    bool use_gravity = true;
    // Moved only by move_kinematic and teleports; pushes dynamic bodies, is
    // not pushed, and ignores forces and gravity.
    bool is_kinematic = false;
    Constraints constraints = Constraints::none;
    // In the body object's local frame. Unset: the volume-weighted centre of
    // its solid colliders (the object's origin when it has none).
    std::optional<Vec3> center_of_mass;
    // The layer the body's solid colliders collide as.
    int layer = 0;
};

}  // namespace engine
