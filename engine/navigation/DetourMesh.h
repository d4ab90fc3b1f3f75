#pragma once

// Private to engine/navigation (and the benchmark that races a bare crowd
// against ours): the Detour objects behind a NavMesh.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

#include "engine/navigation/NavMesh.h"

namespace engine {

struct DetourMeshDeleter {
    void operator()(dtNavMesh* mesh) const noexcept { dtFreeNavMesh(mesh); }
};
struct DetourQueryDeleter {
    void operator()(dtNavMeshQuery* query) const noexcept { dtFreeNavMeshQuery(query); }
};

struct NavMesh::Data {
    NavMeshSettings settings;
    std::unique_ptr<dtNavMesh, DetourMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query;
    dtQueryFilter filter;
    int polygons = 0;
};

// Detour's API takes the mesh as mutable even where it only reads it.
inline dtNavMesh* detour_mesh(const NavMesh& mesh) noexcept { return mesh.data().mesh.get(); }

}  // namespace engine
