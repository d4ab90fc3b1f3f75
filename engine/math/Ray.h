#pragma once

#include "engine/math/Vec3.h"

namespace engine {

// The direction is normalized on construction so that point_at and hit
// distances are in world units whatever length the caller passed.
struct Ray {
    Vec3 origin;
    Vec3 direction = Vec3::forward();

    constexpr Ray() noexcept = default;
    Ray(const Vec3& origin, const Vec3& direction) noexcept : origin(origin), direction(direction.normalized()) {}

    constexpr Vec3 point_at(float distance) const noexcept { return origin + direction * distance; }
};

}  // namespace engine
