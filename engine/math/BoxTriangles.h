#pragma once

#include <array>
#include <cstdint>

#include "engine/math/Vec3.h"

namespace engine {

// A box as triangles, for whoever needs level blocks as a mesh: eight
// corners about the box's centre and twelve triangles whose (b - a) x (c - a)
// points out of the box (clockwise seen from outside, in this engine's
// left-handed frame).
struct BoxTriangles {
    // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2.
    std::array<Vec3, 8> corners;
    static constexpr std::array<std::uint32_t, 36> indices{
        2, 6, 7, 2, 7, 3,  // top (+y)
        0, 1, 5, 0, 5, 4,  // bottom
        1, 3, 7, 1, 7, 5,  // right (+x)
        0, 4, 6, 0, 6, 2,  // left
        4, 5, 7, 4, 7, 6,  // front (+z)
        0, 2, 3, 0, 3, 1,  // back
    };

    // Full edge lengths.
    explicit constexpr BoxTriangles(const Vec3& size) noexcept {
        const Vec3 h = size * 0.5f;
        for (std::size_t i = 0; i < corners.size(); ++i)
            corners[i] = {i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    }
};

}  // namespace engine
