#include "engine/navigation/NavMeshGeometry.h"

#include <array>
#include <stdexcept>
#include <string>

namespace engine {

void NavMeshGeometry::add_box(const Vec3& center, const Vec3& size, const Quat& rotation, NavArea area) {
    const Vec3 h = size * 0.5f;
    // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2.
    std::array<Vec3, 8> corners;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        corners[i] = {i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    }
    static constexpr std::array<std::uint32_t, 36> faces{
        2, 6, 7, 2, 7, 3,  // top (+y)
        0, 1, 5, 0, 5, 4,  // bottom
        1, 3, 7, 1, 7, 5,  // right (+x)
        0, 4, 6, 0, 6, 2,  // left
        4, 5, 7, 4, 7, 6,  // front (+z)
        0, 2, 3, 0, 3, 1,  // back
    };
    add_triangles(corners, faces, center, rotation, area);
}

void NavMeshGeometry::add_triangles(std::span<const Vec3> new_vertices, std::span<const std::uint32_t> new_indices,
                                    const Vec3& position, const Quat& rotation, NavArea area) {
    if (new_indices.size() % 3 != 0) {
        throw std::invalid_argument("navigation triangles need indices in threes, got " +
                                    std::to_string(new_indices.size()));
    }
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const auto index : new_indices) {
        if (index >= new_vertices.size()) {
            throw std::invalid_argument("navigation triangle index " + std::to_string(index) + " is past its " +
                                        std::to_string(new_vertices.size()) + " vertices");
        }
        indices.push_back(base + index);
    }
    for (const Vec3& v : new_vertices) vertices.push_back(position + rotation * v);
    areas.insert(areas.end(), new_indices.size() / 3, area);
}

}  // namespace engine
