/*
 * Appends triangles to one flat mesh description, keeping its three lists in step: every three
 * indices match one area entry, and vertices are stored in level space.
 */
#include "engine/navigation/NavMeshGeometry.h"

#include <stdexcept>
#include <string>

#include "engine/math/BoxTriangles.h"

namespace engine {

void NavMeshGeometry::add_box(const Vec3& center, const Vec3& size, const Quat& rotation, NavArea area) {
    const BoxTriangles box(size);
    add_triangles(box.corners, BoxTriangles::indices, center, rotation, area);
}

void NavMeshGeometry::add_triangles(std::span<const Vec3> new_vertices, std::span<const std::uint32_t> new_indices,
                                    const Vec3& position, const Quat& rotation, NavArea area) {
    if (new_indices.size() % 3 != 0) {
        throw std::invalid_argument("navigation triangles need indices in threes, got " +
                                    std::to_string(new_indices.size()));
    }
    // New indices count from their own first vertex, so they shift by what is already stored: with
    // 8 vertices present, index 2 becomes 10. Taken before the vertices are appended, or the shift
    // would be too large.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const auto index : new_indices) {
        if (index >= new_vertices.size()) {
            throw std::invalid_argument("navigation triangle index " + std::to_string(index) + " is past its " +
                                        std::to_string(new_vertices.size()) + " vertices");
        }
        indices.push_back(base + index);
    }
    for (const Vec3& v : new_vertices) vertices.push_back(position + rotation * v);
    // One area per triangle, so 36 indices add 12 entries.
    areas.insert(areas.end(), new_indices.size() / 3, area);
}

}  // namespace engine
