/*
 * Builds a capsule shape from a radius, a height and an axis, fitting them to the object's scale.
 * The setters store their field before calling reshape, which reads it back.
 */
#include "engine/motion/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/binding/Binder.h"

namespace engine {

void CapsuleCollider::bind(Binder<CapsuleCollider>& b) {
    b.field("center", &CapsuleCollider::center_);
    b.field("radius", &CapsuleCollider::radius_);
    b.field("height", &CapsuleCollider::height_);
    b.field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::set_radius(float radius) {
    radius_ = radius;
    reshape();
}

void CapsuleCollider::set_center(const Vec3& center) {
    center_ = center;
    reshape();
}

// Signs are dropped, so mirroring changes nothing. Along y, scale {2, 3, -4} multiplies the height
// by 3 and the radius by max(2, 4) = 4.
ColliderShape CapsuleCollider::shape(const Vec3& scale) const {
    const Vec3 s{std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
    float along = s.y;
    float across = std::max(s.x, s.z);
    if (direction_ == CapsuleShape::Axis::x) {
        along = s.x;
        across = std::max(s.y, s.z);
    } else if (direction_ == CapsuleShape::Axis::z) {
        along = s.z;
        across = std::max(s.x, s.y);
    }
    return CapsuleShape{std::abs(radius_) * across, std::abs(height_) * along, direction_};
}

}  // namespace engine
