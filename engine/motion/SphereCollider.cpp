/*
 * Gives a collider the shape of a sphere, its radius scaled by the object; both setters store
 * their value and then call reshape.
 */
#include "engine/motion/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/binding/Binder.h"

namespace engine {

void SphereCollider::bind(Binder<SphereCollider>& b) {
    b.purpose("A sphere-shaped collider about a centre in its object's frame");
    b.field("center", &SphereCollider::center_, "the middle of the sphere in the object's frame, in metres");
    b.field("radius", &SphereCollider::radius_, "the sphere's radius in metres");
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
    // Absolute values keep the radius from going negative under a mirrored scale: 0.5 under (1,
    // -3, 2) gives 1.5.
    const float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return SphereShape{std::abs(radius_) * largest};
}

}  // namespace engine
