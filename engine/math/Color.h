#pragma once

#include <iosfwd>

#include "engine/math/MathUtil.h"

namespace engine {

// Linear RGBA. Channels may exceed 1 (a bright light, an emissive glow);
// the content refuses negative ones.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color white() noexcept { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() noexcept { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

constexpr Color lerp(const Color& from, const Color& to, float t) noexcept {
    t = clamp01(t);
    return {lerp_unclamped(from.r, to.r, t), lerp_unclamped(from.g, to.g, t), lerp_unclamped(from.b, to.b, t),
            lerp_unclamped(from.a, to.a, t)};
}

std::ostream& operator<<(std::ostream& out, const Color& c);

}  // namespace engine
