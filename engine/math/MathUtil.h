#pragma once

#include <cmath>
#include <numbers>

namespace engine {

inline constexpr float pi = std::numbers::pi_v<float>;
inline constexpr float deg_to_rad = pi / 180.0f;
inline constexpr float rad_to_deg = 180.0f / pi;

constexpr float clamp(float value, float min, float max) noexcept {
    return value < min ? min : (max < value ? max : value);
}

constexpr float clamp01(float value) noexcept { return clamp(value, 0.0f, 1.0f); }

// std::lerp hits both ends exactly and stays monotonic, which a + (b - a) * t does not.
constexpr float lerp_unclamped(float a, float b, float t) noexcept { return std::lerp(a, b, t); }

constexpr float lerp(float a, float b, float t) noexcept { return std::lerp(a, b, clamp01(t)); }

// Where value sits between a and b, clamped to [0, 1]; an empty range gives 0.
constexpr float inverse_lerp(float a, float b, float value) noexcept {
    return a == b ? 0.0f : clamp01((value - a) / (b - a));
}

// Hermite ease from `from` to `to`; t is clamped like lerp.
constexpr float smooth_step(float from, float to, float t) noexcept {
    t = clamp01(t);
    return lerp_unclamped(from, to, t * t * (3.0f - 2.0f * t));
}

inline float move_towards(float current, float target, float max_delta) noexcept {
    if (std::abs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}

// Wraps t into [0, length) for length > 0, negative t included. A tiny negative t
// would round up to exactly length, so that case folds to 0.
inline float repeat(float t, float length) noexcept {
    float r = std::fmod(t, length);
    if (r < 0.0f) r += length;
    return r >= length ? 0.0f : r;
}

// Bounces t back and forth between 0 and length.
inline float ping_pong(float t, float length) noexcept {
    return length - std::abs(repeat(t, 2.0f * length) - length);
}

// Signed shortest turn in degrees from current to target, in (-180, 180].
inline float delta_angle(float current, float target) noexcept {
    const float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

// Interpolates along the shorter arc. The result is not wrapped, so it moves
// continuously away from a (350 -> 10 passes through 360, not 0).
inline float lerp_angle(float a, float b, float t) noexcept { return a + delta_angle(a, b) * clamp01(t); }

// Equal within a few ulps of the larger magnitude, or within 1e-6 near zero.
inline bool approximately(float a, float b) noexcept {
    return std::abs(a - b) <= 1e-6f * std::max(1.0f, std::max(std::abs(a), std::abs(b)));
}

}  // namespace engine
