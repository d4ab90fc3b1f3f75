#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/navigation/NavMesh.h"

namespace engine {

// What a navigation mesh is built from, as one number: the geometry and the
// settings, and the version of the file below. Equal geometry and settings
// give the same key on every machine; any change gives another.
std::uint64_t navmesh_key(const NavMeshGeometry& geometry, const NavMeshSettings& settings);

// Built navigation meshes kept on disk, one file a key, so that a scene
// loaded again by a later run reads its mesh instead of building it. A file
// that is missing, unreadable, damaged or of another key is no mesh, and one
// that cannot be written is simply not kept: the caller builds, as without a
// store. Nothing of it shows in the trace.
class NavMeshStore {
public:
    // An empty folder keeps nothing.
    explicit NavMeshStore(std::string folder) : folder_(std::move(folder)) {}

    std::shared_ptr<const NavMesh> find(std::uint64_t key, const NavMeshSettings& settings) const;
    // Written beside its final name and renamed, so no reader sees half a file.
    void keep(std::uint64_t key, const NavMesh& mesh) const;

    // "0123456789abcdef.navmesh": the key in hexadecimal.
    static std::string file_name(std::uint64_t key);

private:
    std::string folder_;
};

}  // namespace engine
