#pragma once

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/navigation/NavMeshGeometry.h"

namespace engine {

// How a navigation mesh is cut out of the level: the agent it is built for
// and the voxel size it is sampled at. Agents up to agent_radius wide keep
// their distance from walls.
struct NavMeshSettings {
    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float max_climb = 0.4f;   // highest step walked up
    float max_slope = 45.0f;  // degrees
    float cell_size = 0.2f;
    float cell_height = 0.1f;
};

// A built navigation mesh (Recast), immutable and shared by whoever walks on it.
class NavMesh {
public:
    // Throws std::invalid_argument for bad geometry or settings and
    // std::runtime_error when the level yields no walkable ground.
    static std::shared_ptr<const NavMesh> build(const NavMeshGeometry& geometry, const NavMeshSettings& settings = {});
    // A mesh again from the tile of one built with `settings` (see tile()).
    // Throws std::runtime_error for a tile Detour does not take.
    static std::shared_ptr<const NavMesh> from_tile(std::span<const unsigned char> tile,
                                                    const NavMeshSettings& settings);

    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;
    ~NavMesh();

    const NavMeshSettings& settings() const noexcept;
    int polygon_count() const noexcept;
    // The edges that bound the walkable ground (no polygon on their other
    // side), each from one corner to the next: what a map draws of the mesh.
    std::vector<std::pair<Vec3, Vec3>> outline() const;
    // The nearest point on the mesh within `reach` of point along each axis.
    std::optional<Vec3> nearest_point(const Vec3& point, const Vec3& reach = {2, 4, 2}) const;
    // The corners of the shortest walk from the mesh point nearest `from`
    // towards `to` (as near as the mesh allows), the last one its end, into
    // `corners`; how many there are, 0 when either end is off the mesh.
    // A walk with more corners than `corners` holds is cut short.
    int find_path(const Vec3& from, const Vec3& to, std::span<Vec3> corners) const;

    // The packed mesh, as Detour keeps it: what from_tile reads.
    std::span<const unsigned char> tile() const noexcept;

    struct Data;
    const Data& data() const noexcept { return *data_; }

private:
    explicit NavMesh(std::unique_ptr<Data> data);
    // Takes the Detour-allocated `tile`, also when it throws.
    static std::shared_ptr<const NavMesh> load(unsigned char* tile, int tile_size, const NavMeshSettings& settings);
    std::unique_ptr<Data> data_;
};

}  // namespace engine
