#pragma once

#include "engine/core/Transform.h"
#include "engine/physics/Pose.h"

namespace engine {

// A transform's world pose, scale left out: what a body or a static collider takes.
inline Pose world_pose(const Transform& transform) { return {transform.position(), transform.rotation()}; }

// `pose` as seen from `frame`.
inline Pose relative_pose(const Pose& frame, const Pose& pose) {
    const Quat back = frame.rotation.inverse();
    return {back * (pose.position - frame.position), back * pose.rotation};
}

inline Vec3 abs(const Vec3& v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

}  // namespace engine
