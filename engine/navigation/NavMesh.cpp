/*
 * Turns level triangles into a walkable polygon mesh with Recast and answers nearest-point and
 * path questions on it with Detour. build voxelizes the triangles, trims the ground to what the
 * agent can use, traces it into polygons and packs them into one tile. load wraps a tile in a
 * mesh, a query object and a filter; from_tile enters there with bytes that tile() gave out
 * earlier. The const queries share that one query object, and path searches keep their working
 * nodes in it.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/MathUtil.h"
#include "engine/navigation/DetourMesh.h"

namespace engine {

namespace {

// Both directions rely on it: build passes the address of the first vertex as a float array, and
// find_path lets Detour write corners straight into the caller's Vec3 span.
static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertices go to Recast as packed floats");

// build sets this bit on walkable polygons and load makes the filter ask for it. The two must
// agree, or queries find no polygon; the bit is also stored inside saved tiles.
constexpr unsigned short walk_flag = 1;
// Six is the most Detour accepts per polygon; dtCreateNavMeshData refuses more.
constexpr int vertices_per_polygon = 6;

// Frees a Recast object on every way out of build, including a throw from check. It can hold null
// after a failed allocation, which is why each use tests ptr first. Copying one would free the
// object twice, so keep each as a local.
template <class T, void (*Free)(T*)>
struct RecastPtr {
    T* ptr;
    ~RecastPtr() { Free(ptr); }
    T& operator*() const noexcept { return *ptr; }
    T* operator->() const noexcept { return ptr; }
};

void check(bool ok, const char* stage) {
    if (!ok) throw std::runtime_error(std::string("navigation mesh build failed while ") + stage);
}

void validate(const NavMeshGeometry& g, const NavMeshSettings& s) {
    auto positive = [](float value, const char* field) {
        // Written as a negated comparison so that NaN is refused too; value <= 0 would let it
        // through.
        if (!(value > 0.0f)) {
            throw std::invalid_argument(std::string("navigation mesh ") + field + " must be positive, got " +
                                        std::to_string(value));
        }
    };
    positive(s.agent_radius, "agent_radius");
    positive(s.agent_height, "agent_height");
    positive(s.cell_size, "cell_size");
    positive(s.cell_height, "cell_height");
    // At 90 degrees the cosine build compares against would fall to about zero, and near-vertical
    // walls would start to count as ground.
    if (!(s.max_climb >= 0.0f) || !(s.max_slope >= 0.0f && s.max_slope < 90.0f)) {
        throw std::invalid_argument("navigation mesh max_climb must not be negative and max_slope must be in [0, 90)");
    }
    // triangle_count rounds down, so the remainder needs its own test: 7 indices with 2 areas
    // would otherwise pass as two triangles.
    if (g.indices.size() % 3 != 0 || g.areas.size() != g.triangle_count()) {
        throw std::invalid_argument("navigation geometry needs three indices and one area per triangle");
    }
    // Recast reads vertices by these indices without checking them.
    for (const auto index : g.indices) {
        if (index >= g.vertices.size()) throw std::invalid_argument("navigation geometry index past its vertices");
    }
}

}  // namespace

NavMesh::NavMesh(std::unique_ptr<Data> data) : data_(std::move(data)) {}

NavMesh::~NavMesh() = default;

const NavMeshSettings& NavMesh::settings() const noexcept { return data_->settings; }

int NavMesh::polygon_count() const noexcept { return data_->polygons; }

// An edge whose neighbour entry is 0 has no polygon beyond it, so it lies on the border. Edge v
// runs from corner v to the next one, and the modulo closes the ring: in a four-cornered polygon
// edge 3 goes from corner 3 back to corner 0.
std::vector<std::pair<Vec3, Vec3>> NavMesh::outline() const {
    std::vector<std::pair<Vec3, Vec3>> edges;
    const dtNavMesh& mesh = *data_->mesh;
    const auto corner = [](const dtMeshTile& tile, unsigned short index) {
        const float* v = &tile.verts[index * 3];
        return Vec3{v[0], v[1], v[2]};
    };
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // The mesh has slots for tiles, and a slot without a header is empty.
        if (tile == nullptr || tile->header == nullptr) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are links between two points and bound no ground.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int v = 0; v < poly.vertCount; ++v)
                if (poly.neis[v] == 0)
                    edges.emplace_back(corner(*tile, poly.verts[v]),
                                       corner(*tile, poly.verts[(v + 1) % poly.vertCount]));
        }
    }
    return edges;
}

std::shared_ptr<const NavMesh> NavMesh::build(const NavMeshGeometry& geometry, const NavMeshSettings& settings) {
    validate(geometry, settings);
    if (geometry.triangle_count() == 0) throw std::runtime_error("navigation mesh build has no geometry");

    // front() needs a vertex: there is at least one triangle by now, and validate has shown that
    // its indices fall inside the list.
    const float* vertices = &geometry.vertices.front().x;
    const int vertex_count = static_cast<int>(geometry.vertices.size());
    const int triangle_count = static_cast<int>(geometry.triangle_count());
    std::vector<int> triangles(geometry.indices.begin(), geometry.indices.end());

    rcConfig config{};
    config.cs = settings.cell_size;
    config.ch = settings.cell_height;
    config.walkableSlopeAngle = settings.max_slope;
    // Recast counts in voxels, so each limit is rounded to the strict side: height and radius up,
    // climb down. With the defaults a radius of 0.5 over cells of 0.2 is 2.5, taken as 3 cells or
    // 0.6 m, and a climb of 0.4 over 0.1 is 4 levels.
    config.walkableHeight = static_cast<int>(std::ceil(settings.agent_height / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(settings.max_climb / config.ch));
    config.walkableRadius = static_cast<int>(std::ceil(settings.agent_radius / config.cs));
    config.maxEdgeLen = static_cast<int>(12.0f / config.cs);
    config.maxSimplificationError = 1.3f;
    // Areas count cells, so they shrink with the cell size. At 0.2 m, 64 cells are 2.56 square
    // metres, below which an isolated patch is dropped; regions under 400 cells, 16 square metres,
    // are merged into neighbours where possible.
    config.minRegionArea = 8 * 8;
    config.mergeRegionArea = 20 * 20;
    config.maxVertsPerPoly = vertices_per_polygon;
    config.detailSampleDist = 6.0f * config.cs;
    config.detailSampleMaxError = 1.0f * config.ch;
    rcCalcBounds(vertices, vertex_count, config.bmin, config.bmax);
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);

    // Walkable triangles become ground where the slope allows; everything
    // else is solid that blocks and carries no ground.
    std::vector<unsigned char> areas(geometry.areas.size(), RC_NULL_AREA);
    // The y of a unit normal is the cosine of the slope. For 45 degrees the threshold is about
    // 0.707: flat ground has 1 and passes, a 60 degree ramp has 0.5 and stays solid, and a face
    // pointing down is negative.
    const float walkable_up = std::cos(settings.max_slope * deg_to_rad);
    for (int t = 0; t < triangle_count; ++t) {
        if (geometry.areas[static_cast<std::size_t>(t)] != NavArea::walkable) continue;
        const Vec3& a = geometry.vertices[static_cast<std::size_t>(triangles[3 * t])];
        const Vec3& b = geometry.vertices[static_cast<std::size_t>(triangles[3 * t + 1])];
        const Vec3& c = geometry.vertices[static_cast<std::size_t>(triangles[3 * t + 2])];
        if (cross(b - a, c - a).normalized().y > walkable_up) areas[static_cast<std::size_t>(t)] = RC_WALKABLE_AREA;
    }

    // false turns off Recast's logging and timers.
    rcContext context(false);
    RecastPtr<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    check(solid.ptr && rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax,
                                           config.cs, config.ch),
          "allocating the height field");
    // Triangles without a walkable area are rasterized as well; left out, they would not block the
    // space they fill.
    check(rcRasterizeTriangles(&context, vertices, vertex_count, triangles.data(), areas.data(), triangle_count, *solid,
                               config.walkableClimb),
          "rasterizing the geometry");
    // This pass marks low obstacles within climbing height of the ground as walkable, such as
    // kerbs and stairs. It has to run first, since afterwards it could bring back spans that the
    // ledge and headroom passes removed.
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield> compact{rcAllocCompactHeightfield()};
    check(compact.ptr &&
              rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact),
          "compacting the height field");
    // Ground within the agent's radius of an edge is cut away, so paths can treat the agent as a
    // point. Erosion changes the shape of the ground and so comes before the distance field, which
    // the regions are then grown from.
    check(rcErodeWalkableArea(&context, config.walkableRadius, *compact), "eroding by the agent radius");
    check(rcBuildDistanceField(&context, *compact), "building the distance field");
    // The border size is 0 because the level is one tile with no neighbours to join.
    check(rcBuildRegions(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea), "building regions");

    RecastPtr<rcContourSet, rcFreeContourSet> contours{rcAllocContourSet()};
    check(contours.ptr &&
              rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours),
          "tracing contours");
    RecastPtr<rcPolyMesh, rcFreePolyMesh> polygons{rcAllocPolyMesh()};
    check(polygons.ptr && rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *polygons), "building polygons");
    RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> detail{rcAllocPolyMeshDetail()};
    check(detail.ptr && rcBuildPolyMeshDetail(&context, *polygons, *compact, config.detailSampleDist,
                                              config.detailSampleMaxError, *detail),
          "building the detail mesh");
    // Tested before packing, which would fail on an empty mesh too but blame the number of
    // vertices.
    if (polygons->npolys == 0) throw std::runtime_error("navigation mesh build found no walkable ground");
    // Recast leaves the flags for the caller to fill, and a polygon whose flags are 0 passes no
    // filter.
    for (int i = 0; i < polygons->npolys; ++i) {
        polygons->flags[i] = polygons->areas[i] == RC_WALKABLE_AREA ? walk_flag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = polygons->verts;
    params.vertCount = polygons->nverts;
    params.polys = polygons->polys;
    params.polyAreas = polygons->areas;
    params.polyFlags = polygons->flags;
    params.polyCount = polygons->npolys;
    params.nvp = polygons->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes these in world units, so they come from settings and not from the voxel counts
    // in config.
    params.walkableHeight = settings.agent_height;
    params.walkableRadius = settings.agent_radius;
    params.walkableClimb = settings.max_climb;
    rcVcopy(params.bmin, polygons->bmin);
    rcVcopy(params.bmax, polygons->bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    // The tree lets box searches such as findNearestPoly skip most polygons.
    params.buildBvTree = true;
    unsigned char* tile = nullptr;
    int tile_size = 0;
    // Polygons index their vertices with 16 bits, which limits what one tile can hold. On success
    // the buffer belongs to this code until load takes it.
    check(dtCreateNavMeshData(&params, &tile, &tile_size), "packing the mesh (too many vertices for one tile?)");
    return load(tile, tile_size, settings);
}

std::shared_ptr<const NavMesh> NavMesh::from_tile(std::span<const unsigned char> tile, const NavMeshSettings& settings) {
    // Empty geometry passes the triangle tests, so only the settings are checked; bad ones throw
    // std::invalid_argument.
    validate(NavMeshGeometry{}, settings);
    if (tile.empty() || tile.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("navigation mesh tile is empty or too large");
    // The mesh will free its tile with dtFree, so the bytes must sit in memory from dtAlloc and
    // cannot be the caller's own.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    if (copy == nullptr) throw std::bad_alloc();
    std::memcpy(copy, tile.data(), tile.size());
    return load(copy, static_cast<int>(tile.size()), settings);
}

std::shared_ptr<const NavMesh> NavMesh::load(unsigned char* tile, int tile_size, const NavMeshSettings& settings) {
    auto data = std::make_unique<Data>();
    data->settings = settings;
    data->mesh.reset(dtAllocNavMesh());
    // Detour checks the tile's header (its magic and version) and takes the
    // buffer only when the tile is good.
    if (!data->mesh || dtStatusFailed(data->mesh->init(tile, tile_size, DT_TILE_FREE_DATA))) {
        // A refused tile still belongs to this function. Once init succeeds the mesh owns it, and
        // a later throw releases it through data.
        dtFree(tile);
        throw std::runtime_error("navigation mesh build failed while loading the tile");
    }
    // The cast picks the public const overload of getTile; the mutable one is private to Detour.
    const dtMeshTile* loaded = static_cast<const dtNavMesh&>(*data->mesh).getTile(0);
    data->polygons = loaded != nullptr && loaded->header != nullptr ? loaded->header->polyCount : 0;
    data->query.reset(dtAllocNavMeshQuery());
    // 2048 is the number of search nodes. A search that uses them up still succeeds, with a
    // partial path.
    check(data->query && dtStatusSucceed(data->query->init(data->mesh.get(), 2048)), "setting up queries");
    data->filter.setIncludeFlags(walk_flag);
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<const NavMesh>(new NavMesh(std::move(data)));
}

// The span points into the mesh's own buffer and is valid only while the mesh lives.
std::span<const unsigned char> NavMesh::tile() const noexcept {
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*data_->mesh).getTile(0);
    if (tile == nullptr || tile->data == nullptr) return {};
    return {tile->data, static_cast<std::size_t>(tile->dataSize)};
}

// reach is a half size: {2, 4, 2} searches a box of 4 by 8 by 4 around the point. Finding nothing
// in it is a success for Detour, with polygon left at 0, hence the second test.
std::optional<Vec3> NavMesh::nearest_point(const Vec3& point, const Vec3& reach) const {
    dtPolyRef polygon = 0;
    Vec3 nearest;
    const dtStatus status = data_->query->findNearestPoly(&point.x, &reach.x, &data_->filter, &polygon, &nearest.x);
    if (dtStatusFailed(status) || polygon == 0) return std::nullopt;
    return nearest;
}

// Works in two stages: findPath gives the chain of polygons to cross, then findStraightPath pulls
// a line taut through them and writes its corners. Both ends are first moved onto the mesh. A
// chain longer than max_polygons keeps its first 256 and is handled like a partial path.
int NavMesh::find_path(const Vec3& from, const Vec3& to, std::span<Vec3> corners) const {
    if (corners.empty()) return 0;
    constexpr int max_polygons = 256;
    const Vec3 reach{2, 4, 2};
    dtNavMeshQuery& query = *data_->query;
    dtPolyRef start = 0;
    dtPolyRef end = 0;
    Vec3 start_point;
    Vec3 end_point;
    if (dtStatusFailed(query.findNearestPoly(&from.x, &reach.x, &data_->filter, &start, &start_point.x)) || start == 0)
        return 0;
    if (dtStatusFailed(query.findNearestPoly(&to.x, &reach.x, &data_->filter, &end, &end_point.x)) || end == 0)
        return 0;
    std::array<dtPolyRef, max_polygons> polygons{};
    int polygon_count = 0;
    if (dtStatusFailed(query.findPath(start, end, &start_point.x, &end_point.x, &data_->filter, polygons.data(),
                                      &polygon_count, max_polygons)) ||
        polygon_count == 0)
        return 0;
    // A partial path ends on its last polygon, as near the goal as it gets.
    const dtPolyRef last = polygons[static_cast<std::size_t>(polygon_count - 1)];
    if (last != end) {
        // The goal is copied because the call writes its answer into end_point.
        const Vec3 goal = end_point;
        query.closestPointOnPoly(last, &goal.x, &end_point.x, nullptr);
    }
    // The start point counts as the first corner, so an unobstructed walk normally has two.
    // Running out of room in corners is not a failure status; the corners that fit are returned.
    int corner_count = 0;
    if (dtStatusFailed(query.findStraightPath(&start_point.x, &end_point.x, polygons.data(), polygon_count,
                                              &corners.front().x, nullptr, nullptr, &corner_count,
                                              static_cast<int>(corners.size()))))
        return 0;
    return corner_count;
}

}  // namespace engine
