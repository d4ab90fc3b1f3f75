#pragma once

#include <cstdint>
#include <iosfwd>

#include "engine/math/Vec3.h"

namespace engine {

// Unit quaternion rotation. q * v rotates v; (a * b) * v == a * (b * v).
// Positive angles about +Y turn forward towards right, about +X turn forward
// towards down, about +Z turn right towards up.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quat identity() noexcept { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Degrees, applied about Z first, then X, then Y: Ry * Rx * Rz.
    static Quat from_euler(const Vec3& degrees) noexcept;
    // The axis need not be unit length; a zero axis gives identity.
    static Quat angle_axis(float degrees, const Vec3& axis) noexcept;
    // Turns +Z onto forward and +Y as close to up as forward allows. A zero
    // forward gives identity; an up parallel to forward falls back to the
    // shortest turn from +Z.
    static Quat look_rotation(const Vec3& forward, const Vec3& up = Vec3::up()) noexcept;
    // Shortest turn taking the direction of from onto that of to.
    static Quat from_to_rotation(const Vec3& from, const Vec3& to) noexcept;

    // Inverse of from_euler with each angle in [0, 360). X comes out in
    // [0, 90] or [270, 360); at X = +-90 all of the turn about the vertical goes to Y.
    Vec3 euler() const noexcept;
    Quat inverse() const noexcept;
    // A zero quaternion normalizes to identity.
    Quat normalized() const noexcept;

    friend constexpr bool operator==(const Quat&, const Quat&) = default;
};

// Four lanes at once: each of a's parts scales b with its parts reordered
// and signed, and the four products are summed in the order the written-out
// formula sums them (a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y for x, and
// so on). Negating a factor (by its sign bit) instead of subtracting the
// product rounds the same, so the result is bit for bit the formula's, in
// four vector multiplies instead of sixteen.
inline Quat operator*(const Quat& a, const Quat& b) noexcept {
    using Lanes = float __attribute__((vector_size(16)));
    using Bits = std::uint32_t __attribute__((vector_size(16)));
    constexpr std::uint32_t minus = 0x80000000u;
    const Lanes parts{b.x, b.y, b.z, b.w};
    const Lanes for_x = (Lanes)((Bits)__builtin_shufflevector(parts, parts, 3, 2, 1, 0) ^ Bits{0, minus, 0, minus});
    const Lanes for_y = (Lanes)((Bits)__builtin_shufflevector(parts, parts, 2, 3, 0, 1) ^ Bits{0, 0, minus, minus});
    const Lanes for_z = (Lanes)((Bits)__builtin_shufflevector(parts, parts, 1, 0, 3, 2) ^ Bits{minus, 0, 0, minus});
    const Lanes sum = a.w * parts + a.x * for_x + a.y * for_y + a.z * for_z;
    return {sum[0], sum[1], sum[2], sum[3]};
}

constexpr Vec3 operator*(const Quat& q, const Vec3& v) noexcept {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

constexpr float dot(const Quat& a, const Quat& b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Degrees of the turn from a to b, in [0, 180]; q and -q count as the same rotation.
float angle(const Quat& a, const Quat& b) noexcept;

// Constant angular speed along the shorter arc; t is clamped to [0, 1].
Quat slerp(const Quat& a, const Quat& b, float t) noexcept;

// Turns from towards to by at most max_degrees, landing exactly on to when within reach.
Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) noexcept;

// Within eps of each other as 4-vectors, taking q and -q as the same rotation.
bool is_near(const Quat& a, const Quat& b, float eps = 1e-5f) noexcept;

std::ostream& operator<<(std::ostream& out, const Quat& q);

}  // namespace engine
