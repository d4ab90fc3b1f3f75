#pragma once

#include <cstdint>
#include <limits>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

// Generation-checked: a handle kept past its agent's removal is refused.
struct NavAgentId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never issued

    constexpr explicit operator bool() const noexcept { return generation != 0; }
    friend constexpr bool operator==(const NavAgentId&, const NavAgentId&) = default;
};

struct NavAgentSettings {
    float speed = 3.5f;            // metres per second
    float acceleration = 8.0f;     // metres per second squared
    float angular_speed = 120.0f;  // degrees per second it turns to face where it goes
    // Stops this far before the destination (0: walks right onto it).
    float stopping_distance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
};

enum class PathStatus : std::uint8_t {
    none,      // no destination
    pending,   // being planned
    complete,  // reaches the destination
    partial,   // ends as near the destination as the mesh allows
    invalid,   // the destination is off the mesh, or the agent is
};

struct NavAgentState {
    Vec3 position;
    Quat rotation = Quat::identity();
    Vec3 velocity;
    PathStatus path = PathStatus::none;
    bool on_mesh = false;
    bool has_path() const noexcept { return path == PathStatus::complete || path == PathStatus::partial; }
};

}  // namespace engine
