/*
 * Turns the capsule's fields and its object's scale into the shape physics takes. Both setters
 * store first and then call reshape(), which rebuilds the settings from the stored fields.
 */
#include "engine/motion/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/binding/Binder.h"

namespace engine {

void CapsuleCollider::bind(Binder<CapsuleCollider>& b) {
    b.purpose("A capsule-shaped collider along its object's x, y or z axis");
    b.field("center", &CapsuleCollider::center_, "the middle of the capsule in the object's frame, in metres");
    b.field("radius", &CapsuleCollider::radius_, "the capsule's radius in metres");
    b.field("height", &CapsuleCollider::height_, "the full length in metres, caps included");
    b.field("direction", &CapsuleCollider::direction_, "the object axis it lies along: x, y or z");
}

void CapsuleCollider::set_radius(float radius) {
    radius_ = radius;
    reshape();
}

void CapsuleCollider::set_center(const Vec3& center) {
    center_ = center;
    reshape();
}

ColliderShape CapsuleCollider::shape(const Vec3& scale) const {
    const Vec3 s{std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
    // Lying along y is the starting case; the branches below swap in x or z.
    float along = s.y;
    float across = std::max(s.x, s.z);
    if (direction_ == CapsuleShape::Axis::x) {
        along = s.x;
        across = std::max(s.y, s.z);
    } else if (direction_ == CapsuleShape::Axis::z) {
        along = s.z;
        across = std::max(s.x, s.y);
    }
    // Along y with radius 0.5, height 2 and scale (3, 2, 1), across is 3 and along is 2, so the
    // radius becomes 1.5 and the height 4.
    return CapsuleShape{std::abs(radius_) * across, std::abs(height_) * along, direction_};
}

}  // namespace engine
