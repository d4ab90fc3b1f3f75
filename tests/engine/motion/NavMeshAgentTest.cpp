/*
 * Plays whole scenes frame by frame and checks agents from outside: where their objects end up,
 * what a ray meets there, and what the physics and navigation worlds still hold. A typical test
 * makes a scene, looks an agent up by path, gives it a destination, runs frames and compares
 * positions within a tolerance. One test instead runs two harnesses in turn over a shared mesh
 * folder, and the last one switches scenes to see both worlds emptied.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/motion/NavMeshAgent.h"
#include "engine/motion/NavigationScene.h"
#include "engine/motion/Physics.h"
#include "engine/motion/PhysicsScene.h"
#include "engine/motion/RigidBody.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/runtime/SceneManager.h"
#include "tests/engine/motion/MotionHarness.h"

namespace motion_test {
namespace {

// The walker starts 10 straight across from its target, with the wall midway. By way of x = 9 that
// makes two legs of sqrt(14 * 14 + 5 * 5), about 14.9 each or 29.7 in all, so a bound of 28 leaves
// some room for the path's exact corners.
TEST(NavMeshAgent, WalksAroundTheWallToItsDestination) {
    MotionScene scene("Walk");
    NavMeshAgent& walker = scene.component<NavMeshAgent>("/Walker");
    ASSERT_TRUE(walker.is_on_nav_mesh());
    walker.go_to(&scene.object("/Target"));
    scene.frames(1);
    ASSERT_TRUE(walker.has_path());
    // Round the wall's open end at x = 9: far more than the 10 straight across.
    EXPECT_GT(walker.remaining_distance(), 28.0f);

    float widest_x = -100.0f;
    bool crossed_the_wall = false;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        scene.frames(1);
        const Vec3 p = scene.position("/Walker");
        widest_x = std::max(widest_x, p.x);
        // Within half a unit of the wall's line z = 0, an agent on the way round must be near x =
        // 9 or beyond; anything short of 8.5 there means it went through.
        if (std::abs(p.z) < 0.5f && p.x < 8.5f) crossed_the_wall = true;
        EXPECT_LE(walker.velocity().length(), walker.speed() + 1e-3f);
    }
    EXPECT_FALSE(crossed_the_wall);
    EXPECT_GT(widest_x, 9.0f);
    EXPECT_TRUE(near(scene.position("/Walker"), {-5, 0, 5}, 0.3f));
    EXPECT_LT(walker.remaining_distance(), 0.3f);
    EXPECT_LT(walker.velocity().length(), 0.1f);
}

TEST(NavMeshAgent, AnAgentOnAKinematicBodyMovesTheBody) {
    MotionScene scene("Walk");
    NavMeshAgent& carrier = scene.component<NavMeshAgent>("/Carrier");
    ASSERT_TRUE(carrier.set_destination({10, 0, -4}));
    scene.run(4.0);
    EXPECT_TRUE(near(scene.position("/Carrier"), {10, 0, -4}, 0.3f));
    // A ray across its new place meets its collider there.
    const auto hit = Physics::raycast(scene.runtime, Ray({0, 1, -4}, Vec3::right()), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &scene.object("/Carrier"));
    // The ray runs along +x from x = 0 and the carrier stands near 10, so 9.5 is the near face of
    // its collider. The slack matches the 0.3 allowed for its arrival.
    EXPECT_NEAR(hit->point.x, 9.5f, 0.3f);
    // gtest evaluates what follows << only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(scene.warnings().empty()) << scene.warnings().front();
}

TEST(NavMeshAgent, GameCodeThatMovesTheObjectPutsTheAgentThere) {
    MotionScene scene("Walk");
    NavMeshAgent& walker = scene.component<NavMeshAgent>("/Walker");
    scene.object("/Walker").transform().set_position({5, 0, 5});
    scene.frames(1);
    EXPECT_TRUE(near(scene.position("/Walker"), {5, 0, 5}, 0.15f)) << "on the mesh, a little above the floor";
    walker.set_destination({5, 0, 8});
    scene.run(3.0);
    EXPECT_TRUE(near(scene.position("/Walker"), {5, 0, 8}, 0.3f));
}

TEST(NavMeshAgent, TheMeshIsBuiltOncePerSceneFile) {
    MotionScene scene("Walk");
    NavigationScene& navigation = *NavigationScene::find(scene.runtime);
    EXPECT_EQ(navigation.world().builds(), 1);
    scene.runtime.scenes().reload();
    scene.frames(2);
    EXPECT_EQ(navigation.world().builds(), 1);
    // Looked up after the reload, so that this is the agent of the reloaded scene, which must find
    // the kept mesh.
    NavMeshAgent& walker = scene.component<NavMeshAgent>("/Walker");
    EXPECT_TRUE(walker.is_on_nav_mesh());
    EXPECT_TRUE(walker.set_destination({-5, 0, 5}));
}

TEST(NavMeshAgent, ALaterRunReadsTheMeshAnEarlierOneBuiltAndWalksTheSame) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "navmesh-later-run";
    std::filesystem::remove_all(folder);
    engine::RuntimeOptions options;
    options.navmesh_folder = folder;
    // Each run: where the walker is after walking round, and how many meshes it built.
    auto walk = [&options] {
        // The harness lives only as long as this call, so the mesh folder is what the second run
        // has from the first, and builds() starts again from zero.
        engine_test::EngineHarness run(engine_test::engine_data("motion"), register_builtin_classes, options);
        run.runtime.boot("Walk");
        run.frames(1);
        run.component<NavMeshAgent>("/Walker").set_destination({-5, 0, 5});
        run.frames(120);
        return std::pair{run.object("/Walker").transform().position(),
                         NavigationScene::find(run.runtime)->world().builds()};
    };
    const auto [first_place, first_builds] = walk();
    EXPECT_EQ(first_builds, 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    const auto [second_place, second_builds] = walk();
    EXPECT_EQ(second_builds, 0) << "read from the folder";
    // Compared exactly, without a tolerance: both runs take the same frames, so any difference
    // would come from the mesh that was read back.
    EXPECT_EQ(second_place.x, first_place.x);
    EXPECT_EQ(second_place.y, first_place.y);
    EXPECT_EQ(second_place.z, first_place.z);
    std::filesystem::remove_all(folder);
}

TEST(SceneSwitch, TheOldScenesBodiesCollidersAndAgentsLeaveTheWorlds) {
    MotionScene scene("Walk");
    scene.run(0.5);
    // Both are fetched once and used again after the switch: they belong to the runtime and
    // outlive the scene whose bodies and agents they hold.
    PhysicsScene& physics = *scene.runtime.physics();
    NavigationScene& navigation = *scene.runtime.navigation();
    EXPECT_EQ(physics.body_count(), 2u);
    EXPECT_EQ(navigation.agent_count(), 2u);
    ASSERT_TRUE(Physics::raycast(scene.runtime, Ray({0, 5, -10}, Vec3::down())));

    scene.runtime.scenes().load_async("Empty");
    scene.frames(2);
    EXPECT_EQ(physics.body_count(), 0u);
    EXPECT_EQ(physics.collider_count(), 0u);
    EXPECT_EQ(navigation.agent_count(), 0u);
    EXPECT_FALSE(Physics::raycast(scene.runtime, Ray({0, 5, -10}, Vec3::down())));
    // Steps the emptied worlds for a while, so that anything still pointing into the old scene has
    // a chance to report an error.
    scene.run(0.5);
    EXPECT_TRUE(scene.errors().empty()) << scene.errors().front();
}

}  // namespace
}  // namespace motion_test
