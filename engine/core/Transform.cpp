/*
 * Derives world position, rotation and scale by recursing up the parent chain, and converts world
 * values back to local ones for writing. Nothing is cached: each world read walks the ancestors
 * again, and position() repeats such walks at every level through transform_point. All writes here
 * end in the local setters, which stamp the transform.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

Vec3 divide(const Vec3& a, const Vec3& b) {
    // A zero scale cannot be undone, so that axis gives 0 instead of infinity or NaN: (4, 5, 6) by
    // (2, 0, 1) is (2, 0, 6).
    auto safe = [](float n, float d) { return d == 0.0f ? 0.0f : n / d; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}

Vec3 multiply(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

}  // namespace

bool Transform::changed_since(std::uint64_t since, const Transform* stop) const noexcept {
    // `stop` itself is not checked; if it is no ancestor, the walk runs to the root.
    for (const Transform* at = this; at != nullptr && at != stop; at = at->parent())
        if (at->version_ > since) return true;
    return false;
}

Transform* Transform::parent() const noexcept {
    SceneObject* up = object().parent();
    return up == nullptr ? nullptr : &up->transform();
}

Vec3 Transform::position() const {
    const Transform* up = parent();
    return up == nullptr ? local_position() : up->transform_point(local_position());
}

Quat Transform::rotation() const {
    const Transform* up = parent();
    return up == nullptr ? local_rotation_ : up->rotation() * local_rotation_;
}

Vec3 Transform::lossy_scale() const {
    const Transform* up = parent();
    return up == nullptr ? local_scale() : multiply(up->lossy_scale(), local_scale());
}

Vec3 Transform::transform_point(const Vec3& local) const { return position() + rotation() * multiply(lossy_scale(), local); }

Vec3 Transform::inverse_transform_point(const Vec3& world) const {
    // Undoes transform_point in reverse order: offset, then turn, then scale.
    return divide(rotation().inverse() * (world - position()), lossy_scale());
}

void Transform::set_position(const Vec3& position) {
    const Transform* up = parent();
    set_local_position(up == nullptr ? position : up->inverse_transform_point(position));
}

void Transform::set_rotation(const Quat& rotation) {
    const Transform* up = parent();
    set_local_rotation(up == nullptr ? rotation : up->rotation().inverse() * rotation);
}

void Transform::translate(const Vec3& offset, Space space) {
    // A self offset is turned but not scaled, so its length is in world units.
    set_position(position() + (space == Space::self ? rotation() * offset : offset));
}

void Transform::rotate(const Vec3& euler_degrees, Space space) {
    const Quat turn = Quat::from_euler(euler_degrees);
    // Multiplied on the right, the turn is about the object's own axes; on the left, about the
    // world's.
    if (space == Space::self)
        set_local_rotation(local_rotation_ * turn);
    else
        set_rotation(turn * rotation());
}

void Transform::look_at(const Vec3& target, const Vec3& world_up) {
    const Vec3 direction = target - position();
    // With no direction to face, the transform stays unturned and unstamped.
    if (direction.sqr_length() == 0.0f) return;
    set_rotation(Quat::look_rotation(direction, world_up));
}

}  // namespace engine
