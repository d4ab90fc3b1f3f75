/*
 * Keeps built navigation meshes as files, so that an unchanged level need not be built again.
 * navmesh_key hashes what a build depends on, and the hash names the file: a changed level or
 * setting simply asks for another name. find reads a file back and returns null when it is absent,
 * cut short or damaged, so the caller can build and then hand the result to keep. Failures to
 * write are silent, as they only cost a later build.
 */
#include "engine/navigation/NavMeshStore.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Changes whenever the way meshes are built or stored changes, so that no
// file of an earlier build is taken for a mesh of this one.
constexpr std::uint64_t format_version = 1;
constexpr std::array<char, 8> magic{'O', 'R', 'N', 'A', 'V', 'M', 'S', 'H'};
// A scene's mesh is a few hundred KiB; anything far past that is no file of ours.
constexpr std::uint64_t largest_tile = std::uint64_t{256} << 20;

// FNV-1a, 64 bits: stable across machines and runs.
struct Hash {
    std::uint64_t value = 14695981039346656037ull;
    void add(const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of v, so T must have no padding.
    template <class T>
    void add_value(const T& v) {
        add(&v, sizeof v);
    }
};

// Written to disk as it lies in memory, 32 bytes with no padding, followed by the tile. A change
// to it needs a new format_version.
struct Header {
    std::array<char, 8> magic;
    std::uint64_t key;
    std::uint64_t size;
    std::uint64_t check;  // of the tile's bytes, so a damaged file is no mesh
};

std::uint64_t check_of(std::span<const unsigned char> tile) {
    Hash hash;
    hash.add(tile.data(), tile.size());
    return hash.value;
}

}  // namespace

// Each list's length goes in before its bytes, so data cannot shift from one list to the next and
// hash the same. A new field in NavMeshSettings must be added to the loop, or meshes built with
// different values would share a key.
std::uint64_t navmesh_key(const NavMeshGeometry& geometry, const NavMeshSettings& settings) {
    Hash hash;
    hash.add_value(format_version);
    hash.add_value(geometry.vertices.size());
    hash.add(geometry.vertices.data(), geometry.vertices.size() * sizeof(Vec3));
    hash.add_value(geometry.indices.size());
    hash.add(geometry.indices.data(), geometry.indices.size() * sizeof(std::uint32_t));
    hash.add_value(geometry.areas.size());
    hash.add(geometry.areas.data(), geometry.areas.size() * sizeof(NavArea));
    for (const float field : {settings.agent_radius, settings.agent_height, settings.max_climb, settings.max_slope,
                              settings.cell_size, settings.cell_height})
        hash.add_value(field);
    return hash.value;
}

std::string NavMeshStore::file_name(std::uint64_t key) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string name(16, '0');
    // Takes four bits at a time from the top, by shifts of 60 down to 0: key 0x2a gives fourteen
    // zeros and then 2a.
    for (int i = 0; i < 16; ++i) name[static_cast<std::size_t>(i)] = digits[(key >> (60 - 4 * i)) & 0xf];
    return name + ".navmesh";
}

std::shared_ptr<const NavMesh> NavMeshStore::find(std::uint64_t key, const NavMeshSettings& settings) const {
    if (folder_.empty()) return nullptr;
    std::ifstream in(std::filesystem::path(folder_) / file_name(key), std::ios::binary);
    Header header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return nullptr;
    // The size is bounded before the vector is allocated from it.
    if (header.magic != magic || header.key != key || header.size == 0 || header.size > largest_tile) return nullptr;
    std::vector<unsigned char> tile(static_cast<std::size_t>(header.size));
    if (!in.read(reinterpret_cast<char*>(tile.data()), static_cast<std::streamsize>(tile.size()))) return nullptr;
    // Bytes left over after the tile make the file as invalid as missing ones.
    if (in.peek() != std::ifstream::traits_type::eof() || check_of(tile) != header.check) return nullptr;
    try {
        return NavMesh::from_tile(tile, settings);
    } catch (const std::runtime_error&) {
        // The bytes can be intact and Detour still refuse the tile; that is a miss too.
        return nullptr;
    }
}

void NavMeshStore::keep(std::uint64_t key, const NavMesh& mesh) const {
    const std::span<const unsigned char> tile = mesh.tile();
    if (folder_.empty() || tile.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    const std::filesystem::path file = std::filesystem::path(folder_) / file_name(key);
    // Of this process and thread: several runs may build the same mesh at once.
    std::filesystem::path partial = file;
    partial += "." + std::to_string(::getpid()) + "." +
               std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        const Header header{magic, key, tile.size(), check_of(tile)};
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(tile.data()), static_cast<std::streamsize>(tile.size()));
        // Closed before the test, so that an error while flushing the last bytes counts.
        out.close();
        if (!out) {
            std::filesystem::remove(partial, ignored);
            return;
        }
    }
    // Within one folder the rename replaces the file in a single step, so a reader meets a whole
    // file or none.
    std::filesystem::rename(partial, file, ignored);
    if (ignored) std::filesystem::remove(partial, ignored);
}

}  // namespace engine
