#pragma once

#include <cstdint>

#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsIds.h"

namespace engine {

// Whether queries see trigger colliders.
enum class QueryTriggers : std::uint8_t { collide, ignore };

struct RayHit {
    Vec3 point;
    Vec3 normal;  // unit, facing the ray's origin
    float distance = 0.0f;
    ColliderId collider;
    BodyId body;  // empty for a static collider
    std::uint64_t user = 0;
};

}  // namespace engine
