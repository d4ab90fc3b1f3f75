/*
 * Keeps a sphere's centre and radius, calling reshape() after either is set.
 */
#include "engine/motion/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/binding/Binder.h"

namespace engine {

void SphereCollider::bind(Binder<SphereCollider>& b) {
    b.field("center", &SphereCollider::center_);
    b.field("radius", &SphereCollider::radius_);
}

void SphereCollider::set_radius(float radius) {
    radius_ = radius;
    reshape();
}

void SphereCollider::set_center(const Vec3& center) {
    center_ = center;
    reshape();
}

ColliderShape SphereCollider::shape(const Vec3& scale) const {
    // Magnitudes keep the size from going negative under mirrored scales: radius 0.5 under scale
    // (1, -3, 2) gives 1.5.
    const float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return SphereShape{std::abs(radius_) * largest};
}

}  // namespace engine
