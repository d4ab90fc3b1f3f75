#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsIds.h"

namespace engine {

enum class ContactKind : std::uint8_t { trigger_enter, trigger_stay, trigger_exit, collision_enter, collision_exit };

struct ContactPoint {
    Vec3 point;        // world, midway between the two surfaces
    Vec3 normal;       // unit, pointing from b towards a
    float separation;  // negative while the surfaces overlap
};

// One change of a pair of colliders in the last step, or a trigger pair that
// still overlaps. Collider a was created before collider b; a receiver on b's
// side flips normal and relative_velocity. Ids may already be stale in an
// exit whose collider was removed or disabled; the user values stay valid.
struct ContactEvent {
    static constexpr std::size_t max_points = 4;

    ContactKind kind = ContactKind::trigger_enter;
    ColliderId collider_a;
    ColliderId collider_b;
    std::uint64_t user_a = 0;
    std::uint64_t user_b = 0;
    BodyId body_a;  // empty for a static collider
    BodyId body_b;
    // Velocity of a's body minus b's, just before the step (collisions only).
    Vec3 relative_velocity;
    std::array<ContactPoint, max_points> points{};
    std::uint8_t point_count = 0;  // collision_enter only

    std::span<const ContactPoint> contacts() const noexcept { return {points.data(), point_count}; }
};

}  // namespace engine
