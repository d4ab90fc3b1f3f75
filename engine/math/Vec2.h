/*
 * Provides two-component float vectors as plain values, with arithmetic inline and only stream
 * output defined elsewhere. Lengths, distances and near-equality all come down to sqr_length, and
 * a square root is taken only where a real length is asked for. Binary operators return new
 * values, while the compound ones change the left side and return it for chaining.
 */
#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/math/MathUtil.h"

namespace engine {

// Screen and UI space: sizes, anchors, pointer positions.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    static constexpr Vec2 zero() noexcept { return {0.0f, 0.0f}; }
    static constexpr Vec2 one() noexcept { return {1.0f, 1.0f}; }

    constexpr float sqr_length() const noexcept { return x * x + y * y; }
    float length() const noexcept { return std::sqrt(sqr_length()); }

    // Same cut-off as Vec3: a near-zero vector has no meaningful direction.
    Vec2 normalized() const noexcept {
        const float len = length();
        // {3, 4} has length 5 and becomes {0.6, 0.8}.
        return len < 1e-6f ? zero() : Vec2{x / len, y / len};
    }

    constexpr Vec2& operator+=(const Vec2& o) noexcept {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(const Vec2& o) noexcept {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) noexcept {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vec2& operator/=(float s) noexcept {
        x /= s;
        y /= s;
        return *this;
    }

    // Exact, component by component; results of rounded arithmetic are better compared with
    // is_near.
    friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

constexpr Vec2 operator+(const Vec2& a, const Vec2& b) noexcept { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(const Vec2& a, const Vec2& b) noexcept { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(const Vec2& v) noexcept { return {-v.x, -v.y}; }
constexpr Vec2 operator*(const Vec2& v, float s) noexcept { return {v.x * s, v.y * s}; }
constexpr Vec2 operator*(float s, const Vec2& v) noexcept { return v * s; }
constexpr Vec2 operator/(const Vec2& v, float s) noexcept { return {v.x / s, v.y / s}; }

constexpr float dot(const Vec2& a, const Vec2& b) noexcept { return a.x * b.x + a.y * b.y; }
constexpr Vec2 scale(const Vec2& a, const Vec2& b) noexcept { return {a.x * b.x, a.y * b.y}; }
inline float distance(const Vec2& a, const Vec2& b) noexcept { return (b - a).length(); }

constexpr Vec2 lerp(const Vec2& a, const Vec2& b, float t) noexcept {
    // With t held to 0..1 the blend stops at the ends: 1.5 gives b, not a point beyond it.
    t = clamp01(t);
    return {lerp_unclamped(a.x, b.x, t), lerp_unclamped(a.y, b.y, t)};
}

// Compares squares to spare a square root. eps is a straight-line distance, not a per-component
// one: an offset of {3e-6, 4e-6} is 5e-6 long and passes the default.
inline bool is_near(const Vec2& a, const Vec2& b, float eps = 1e-5f) noexcept {
    return (a - b).sqr_length() <= eps * eps;
}

std::ostream& operator<<(std::ostream& out, const Vec2& v);

}  // namespace engine
