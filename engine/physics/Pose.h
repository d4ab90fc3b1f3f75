/*
 * Places one frame inside another, so a chain of local poses multiplies out to a world pose.
 */
#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

// A rigid placement: rotation first, then translation.
struct Pose {
    Vec3 position;
    Quat rotation = Quat::identity();

    Vec3 transform_point(const Vec3& local) const noexcept { return position + rotation * local; }
    // The parent stands on the left: (a * b).transform_point(p) applies b first, then a.
    Pose operator*(const Pose& local) const noexcept {
        return {transform_point(local.position), rotation * local.rotation};
    }
    friend constexpr bool operator==(const Pose&, const Pose&) = default;
};

}  // namespace engine
