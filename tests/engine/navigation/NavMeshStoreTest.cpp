// Built navigation meshes kept on disk between runs: what is read back walks
// exactly as what was built, anything else found there is no mesh, and the
// key tells apart every change of what a mesh is made of.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshStore.h"

namespace {

using namespace engine;

// The floor spans -15 to 15 with its top at y = 0. The wall, 24 long around x = -3, runs from the
// floor's edge at -15 to 9, so the one way past it is the gap between 9 and 15.
NavMeshGeometry walled_floor() {
    NavMeshGeometry level;
    level.add_box({0, -0.5f, 0}, {30, 1, 30}, Quat::identity(), NavArea::walkable);
    level.add_box({-3, 1, 0}, {24, 2, 1}, Quat::identity(), NavArea::obstacle);
    return level;
}

// Gives each test a folder named after it, removed before and after, so that nothing left by
// another test or an earlier run can be found. Members initialise in the order they are declared:
// key is computed from level and settings and has to stay below them.
struct Store : testing::Test {
    Store() {
        folder = std::filesystem::path(testing::TempDir()) /
                 ("navmesh-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
    }
    ~Store() override { std::filesystem::remove_all(folder); }

    std::filesystem::path file() const { return folder / NavMeshStore::file_name(key); }

    std::filesystem::path folder;
    NavMeshGeometry level = walled_floor();
    NavMeshSettings settings;
    std::uint64_t key = navmesh_key(level, settings);
};

// find_path fills the array and returns how many corners it wrote; the rest of the 16 stay zero
// and are cut off. Start and end lie on opposite sides of the wall, at its closed end.
std::vector<Vec3> path_of(const NavMesh& mesh) {
    std::array<Vec3, 16> corners{};
    const int count = mesh.find_path({-10, 0, -5}, {-10, 0, 5}, corners);
    return {corners.begin(), corners.begin() + count};
}

TEST_F(Store, AMeshReadBackWalksAsTheOneBuilt) {
    const auto built = NavMesh::build(level, settings);
    const NavMeshStore store(folder.string());
    // The fixture has removed the folder, so the lookup also has to cope with a folder that is not
    // there.
    EXPECT_EQ(store.find(key, settings), nullptr) << "nothing kept yet";
    store.keep(key, *built);
    const auto read = store.find(key, settings);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->polygon_count(), built->polygon_count());
    EXPECT_TRUE(std::equal(read->tile().begin(), read->tile().end(), built->tile().begin(), built->tile().end()));
    const std::vector<Vec3> walk = path_of(*built);
    // A straight walk has two corners, its start and its end; a third proves a turn, so the
    // comparison below covers more than a trivial path.
    ASSERT_GE(walk.size(), 3u) << "the walk goes round the wall";
    EXPECT_EQ(path_of(*read), walk);
    // Only the mesh is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

// Each case damages the bytes of a good file and expects find to answer null. The damages cover
// the length, both too short and too long, the opening eight bytes, the key that follows them at
// byte 8, and the mesh data near the end. The xor with a nonzero value makes sure that the byte
// really changes.
TEST_F(Store, AFileThatIsNotThisMeshIsNoMesh) {
    const auto built = NavMesh::build(level, settings);
    const NavMeshStore store(folder.string());
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"cut short", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
        {"a byte of the mesh changed", [](std::string& bytes) { bytes[bytes.size() - 7] ^= 0x5a; }},
        {"another key in its header", [](std::string& bytes) { bytes[8] ^= 1; }},
        {"not ours", [](std::string& bytes) { bytes.replace(0, 8, "NOTAMESH"); }},
        {"something after the mesh", [](std::string& bytes) { bytes += "x"; }},
        {"empty", [](std::string& bytes) { bytes.clear(); }},
    };
    for (const Case& c : cases) {
        // Relies on keep replacing the file the previous case damaged, so that damages do not add
        // up and each is judged alone.
        store.keep(key, *built);
        std::string bytes;
        {
            // The inner scope closes the reader before the file is written again.
            std::ifstream in(file(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        c.damage(bytes);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before find opens it.
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(store.find(key, settings), nullptr) << c.what;
    }
}

TEST_F(Store, AFolderThatCannotBeWrittenKeepsNothingAndFailsNothing) {
    std::filesystem::create_directories(folder.parent_path());
    // A plain file takes the folder's path, so the folder cannot be made whatever rights the test
    // runs with. keep must then return without throwing.
    std::ofstream(folder) << "a file where the folder would be";
    const NavMeshStore store(folder.string());
    store.keep(key, *NavMesh::build(level, settings));
    EXPECT_EQ(store.find(key, settings), nullptr);
    std::filesystem::remove(folder);
}

TEST(NavMeshKey, ChangesWithEveryChangeOfWhatTheMeshIsMadeOf) {
    const NavMeshGeometry level = walled_floor();
    const NavMeshSettings settings;
    const std::uint64_t key = navmesh_key(level, settings);
    // Geometry and settings are made afresh here, so equal keys show that the key depends on
    // content and not on addresses.
    EXPECT_EQ(navmesh_key(walled_floor(), NavMeshSettings{}), key) << "the same input, the same key";
    struct Case {
        const char* what;
        std::function<void(NavMeshGeometry&, NavMeshSettings&)> change;
    };
    const std::vector<Case> cases = {
        {"a corner moved", [](NavMeshGeometry& g, NavMeshSettings&) { g.vertices[3].x += 0.01f; }},
        {"a wall made ground", [](NavMeshGeometry& g, NavMeshSettings&) { g.areas.back() = NavArea::walkable; }},
        {"one more box",
         [](NavMeshGeometry& g, NavMeshSettings&) {
             g.add_box({5, 1, 5}, {1, 1, 1}, Quat::identity(), NavArea::obstacle);
         }},
        {"a wider agent", [](NavMeshGeometry&, NavMeshSettings& s) { s.agent_radius = 0.6f; }},
        {"a finer grid", [](NavMeshGeometry&, NavMeshSettings& s) { s.cell_size = 0.1f; }},
        {"a higher step", [](NavMeshGeometry&, NavMeshSettings& s) { s.max_climb = 0.5f; }},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh copy, so a differing key comes from that one change. The
        // values in the settings cases must differ from the defaults: a default agent_radius of
        // 0.6, say, would leave the key as it was and fail the case.
        NavMeshGeometry changed = level;
        NavMeshSettings changed_settings = settings;
        c.change(changed, changed_settings);
        EXPECT_NE(navmesh_key(changed, changed_settings), key) << c.what;
    }
}

}  // namespace
