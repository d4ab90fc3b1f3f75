#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

// What a triangle is to the navigation mesh: ground agents may stand on
// (where the slope allows), or solid they go around and never onto.
enum class NavArea : std::uint8_t { walkable, obstacle };

// The static level geometry a navigation mesh is built from. Triangles face
// the way (b - a) x (c - a) points: clockwise seen from the front in this
// engine's left-handed frame. Only up-facing walkable triangles become ground.
struct NavMeshGeometry {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::vector<NavArea> areas;          // one per triangle

    // A box of full edge lengths `size`, its faces pointing out.
    void add_box(const Vec3& center, const Vec3& size, const Quat& rotation, NavArea area);
    // Triangles in their own frame, placed at position and rotation.
    void add_triangles(std::span<const Vec3> vertices, std::span<const std::uint32_t> indices, const Vec3& position,
                       const Quat& rotation, NavArea area);
    std::size_t triangle_count() const noexcept { return indices.size() / 3; }
};

}  // namespace engine
