#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/math/MathUtil.h"

namespace engine {

// Left-handed: +X right, +Y up, +Z forward.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr Vec3 zero() noexcept { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 one() noexcept { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vec3 up() noexcept { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vec3 down() noexcept { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vec3 forward() noexcept { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vec3 back() noexcept { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vec3 right() noexcept { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 left() noexcept { return {-1.0f, 0.0f, 0.0f}; }

    constexpr float sqr_length() const noexcept { return x * x + y * y + z * z; }
    float length() const noexcept { return std::sqrt(sqr_length()); }

    // Below 1e-6 the direction is rounding noise, so such vectors stay zero
    // instead of blowing up into an arbitrary unit vector.
    Vec3 normalized() const noexcept {
        const float len = length();
        return len < 1e-6f ? zero() : Vec3{x / len, y / len, z / len};
    }

    constexpr Vec3& operator+=(const Vec3& o) noexcept {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(const Vec3& o) noexcept {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) noexcept {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vec3& operator/=(float s) noexcept {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) noexcept { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) noexcept { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(const Vec3& v) noexcept { return {-v.x, -v.y, -v.z}; }
constexpr Vec3 operator*(const Vec3& v, float s) noexcept { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vec3 operator*(float s, const Vec3& v) noexcept { return v * s; }
constexpr Vec3 operator/(const Vec3& v, float s) noexcept { return {v.x / s, v.y / s, v.z / s}; }

constexpr float dot(const Vec3& a, const Vec3& b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }

// cross(right, up) == forward, cross(up, forward) == right, cross(forward, right) == up.
constexpr Vec3 cross(const Vec3& a, const Vec3& b) noexcept {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr Vec3 scale(const Vec3& a, const Vec3& b) noexcept { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

inline float distance(const Vec3& a, const Vec3& b) noexcept { return (b - a).length(); }

constexpr Vec3 lerp(const Vec3& a, const Vec3& b, float t) noexcept {
    t = clamp01(t);
    return {lerp_unclamped(a.x, b.x, t), lerp_unclamped(a.y, b.y, t), lerp_unclamped(a.z, b.z, t)};
}

inline Vec3 move_towards(const Vec3& current, const Vec3& target, float max_distance) noexcept {
    const Vec3 delta = target - current;
    const float dist = delta.length();
    if (dist <= max_distance || dist == 0.0f) return target;
    return current + delta * (max_distance / dist);
}

// Unsigned angle in degrees, 0 if either is zero. atan2 keeps small angles
// accurate where acos of a near-1 cosine would round them away.
inline float angle(const Vec3& from, const Vec3& to) noexcept {
    return std::atan2(cross(from, to).length(), dot(from, to)) * rad_to_deg;
}

// The normal need not be unit length; a zero normal leaves v unchanged.
constexpr Vec3 project_on_plane(const Vec3& v, const Vec3& normal) noexcept {
    const float n2 = normal.sqr_length();
    return n2 == 0.0f ? v : v - normal * (dot(v, normal) / n2);
}

inline bool is_near(const Vec3& a, const Vec3& b, float eps = 1e-5f) noexcept {
    return (a - b).sqr_length() <= eps * eps;
}

std::ostream& operator<<(std::ostream& out, const Vec3& v);

}  // namespace engine
