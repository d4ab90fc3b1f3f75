/*
 * Plays small named scenes through the engine runtime and checks that rigid bodies and object
 * transforms stay in step in both directions. Each test builds its own MotionScene, advances it by
 * seconds or by frames, then looks objects up by path and compares positions, velocities and sleep
 * state with values worked out by hand. Changes made by game code go in between two runs, so the
 * later run shows whether the simulation took them up.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/motion/PhysicsScene.h"
#include "engine/motion/RigidBody.h"
#include "tests/engine/motion/MotionHarness.h"

namespace motion_test {
namespace {

TEST(RigidBody, DroppedBodiesComeToRestOnTheBoxesBelow) {
    MotionScene scene("Drop");
    scene.run(4.0);
    struct Case {
        const char* path;
        Vec3 rest;  // of the object's origin
    };
    // A unit box rests with its origin half a unit above what it stands on, so the crate ends at
    // 0.5 and the high one at 4 + 0.5 = 4.5. The ball's scaled radius is 0.5 * 2 = 1.
    const Case cases[] = {
        {"/Crate", {0, 0.5f, 0}},  {"/HighCrate", {10, 4.5f, 0}},  // on a unit box scaled to 4 high
        {"/Ball", {-6, 1.0f, 0}},                                  // a sphere of radius 0.5 scaled by 2
        {"/Pill", {-6, 0.75f, 6}},                                 // a standing capsule kept upright
        {"/Frame", {6, 0, 6}},                                     // its body's box is its child's, half a unit up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(near(scene.position(c.path), c.rest, 0.02f));
        const RigidBody& body = scene.component<RigidBody>(c.path);
        EXPECT_TRUE(near(body.velocity(), {}, 0.01f));
        EXPECT_TRUE(body.is_sleeping());
    }
    EXPECT_NEAR(scene.object("/Crate").transform().euler_angles().y, 30.0f, 0.5f) << "it lands flat, still turned";
    // (0, 0.5, 0) is relative to the object: /Frame itself stands at (6, 0, 6), so a world-space
    // centre would fail here.
    EXPECT_TRUE(near(scene.component<RigidBody>("/Frame").center_of_mass(), {0, 0.5f, 0}, 1e-5f));
    EXPECT_TRUE(scene.errors().empty()) << scene.errors().front();
}

TEST(RigidBody, KinematicBodiesFrozenAxesAndIgnoredLayersAsTheySay) {
    MotionScene scene("Stands");
    scene.run(2.0);
    struct Case {
        const char* path;
        float height;
    };
    const Case cases[] = {
        {"/Kinematic", 5.0f}, {"/FrozenY", 5.0f}, {"/Weightless", 5.0f},
        {"/Free", 0.5f},      {"/Ghost", 0.5f},  // its layer does not collide with the hidden floor's
        {"/Solid", 2.6f},                        // the same floor catches a body of the default layer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_NEAR(scene.position(c.path).y, c.height, 0.02f);
    }
}

TEST(RigidBody, NoFixedStepRunsAtTimeScaleZero) {
    MotionScene scene("Stands");
    scene.runtime.time().set_time_scale(0.0f);
    scene.run(1.0);
    // Compared exactly: with no step run, nothing may have written a new height.
    EXPECT_EQ(scene.position("/Free").y, 5.0f);
    scene.runtime.time().set_time_scale(1.0f);
    scene.run(0.5);
    // Half a second of free fall is 0.5 * 9.81 * 0.5^2 = 1.2 units, so the box should be near 3.8.
    EXPECT_LT(scene.position("/Free").y, 4.0f);
}

TEST(RigidBody, GameCodeThatMovesTheTransformMovesTheBody) {
    MotionScene scene("Drop");
    scene.run(4.0);
    RigidBody& crate = scene.component<RigidBody>("/Crate");
    // The wake-up below proves something only if the crate has gone to sleep first.
    ASSERT_TRUE(crate.is_sleeping());

    // A plain transform write teleports a dynamic body and wakes it: it falls again from there.
    scene.object("/Crate").transform().set_position({2, 3, 0});
    scene.run(0.1);
    EXPECT_FALSE(crate.is_sleeping());
    EXPECT_LT(scene.position("/Crate").y, 3.0f);
    EXPECT_NEAR(scene.position("/Crate").x, 2.0f, 1e-4f);

    // set_pose keeps the velocity or stops the body, as asked.
    crate.set_velocity({0, 0, 4});
    crate.set_pose({-2, 3, 0}, Quat::identity(), Velocity::keep);
    // Read without running the scene: set_pose has to reach the transform at once.
    EXPECT_TRUE(near(scene.position("/Crate"), {-2, 3, 0}, 1e-6f));
    EXPECT_NEAR(crate.velocity().z, 4.0f, 1e-4f);
    crate.set_pose({-2, 3, 0}, Quat::identity(), Velocity::clear);
    EXPECT_TRUE(near(crate.velocity(), {}, 1e-6f));
    scene.run(2.0);
    EXPECT_TRUE(near(scene.position("/Crate"), {-2, 0.5f, 0}, 0.02f));
}

TEST(RigidBody, AKinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
    MotionScene scene("Stands");
    scene.run(2.0);
    // The free box rests at x = 9; the kinematic one sweeps through where it stands.
    SceneObject& kinematic = scene.object("/Kinematic");
    kinematic.transform().set_position({6, 0.5f, 0});
    scene.run(0.1);
    // Sixty moves of 0.1 take the body from x = 6 to 12, with a frame after each, so physics sees
    // a sweep through x = 9 and not one jump past the box.
    for (int i = 0; i < 60; ++i) {
        kinematic.transform().translate({0.1f, 0, 0});
        scene.frames(1);
    }
    EXPECT_NEAR(scene.position("/Kinematic").x, 12.0f, 1e-4f) << "moved by its transform alone, not by physics";
    EXPECT_GT(scene.position("/Free").x, 12.0f) << "pushed out of the way";
}

TEST(RigidBody, SettingsChangedByCodeReachTheBody) {
    MotionScene scene("Stands");
    RigidBody& kinematic = scene.component<RigidBody>("/Kinematic");
    kinematic.set_is_kinematic(false);
    RigidBody& weightless = scene.component<RigidBody>("/Weightless");
    weightless.add_force({0, 10, 0}, ForceMode::velocity_change);
    RigidBody& frozen = scene.component<RigidBody>("/FrozenY");
    frozen.set_constraints(Constraints::none);
    scene.run(0.5);
    EXPECT_LT(scene.position("/Kinematic").y, 4.0f);
    // A velocity change of 10 lifts the body 5 units in half a second, from 5 to about 10; with
    // gravity acting it would reach about 8.8 and miss the bound.
    EXPECT_GT(scene.position("/Weightless").y, 9.0f);
    EXPECT_LT(scene.position("/FrozenY").y, 4.0f);
    EXPECT_EQ(frozen.constraints(), Constraints::none);
    EXPECT_TRUE(scene.errors().empty());

    // A bad value is the caller's error, logged, and leaves the body as it was.
    scene.runtime.world().call(frozen, "test", [&] { frozen.set_mass(-1.0f); });
    ASSERT_EQ(scene.errors().size(), 1u);
    EXPECT_NE(scene.errors()[0].find("mass"), std::string::npos) << scene.errors()[0];
}

TEST(RigidBody, ABodyBelowAnotherStaysWhereItsOwnBodyIs) {
    MotionScene scene("Stands");
    scene.run(3.0);
    ASSERT_TRUE(scene.component<RigidBody>("/Drifter/Sitter").is_sleeping());
    scene.component<RigidBody>("/Drifter").set_velocity({5, 0, 0});
    scene.run(1.0);
    // Five units a second for one second: x = 20 becomes 25. The child's own body keeps it at x =
    // 20 although its parent object has moved.
    EXPECT_NEAR(scene.position("/Drifter").x, 25.0f, 0.05f);
    EXPECT_TRUE(near(scene.position("/Drifter/Sitter"), {20, 0.5f, 0}, 1e-3f));
}

TEST(RigidBody, DeactivatedBodiesLeaveTheWorldAndComeBackAtRest) {
    MotionScene scene("Stands");
    PhysicsScene& physics = *PhysicsScene::find(scene.runtime);
    const std::size_t bodies = physics.body_count();
    scene.run(0.5);
    SceneObject& free = scene.object("/Free");
    free.set_active(false);
    EXPECT_EQ(physics.body_count(), bodies - 1);
    const float height = free.transform().position().y;
    scene.run(0.5);
    EXPECT_EQ(free.transform().position().y, height);
    free.set_active(true);
    EXPECT_EQ(physics.body_count(), bodies);
    // It was falling at about 9.81 * 0.5 = 4.9 when switched off; none of that comes back.
    EXPECT_TRUE(near(scene.component<RigidBody>("/Free").velocity(), {}, 1e-6f));
}

}  // namespace
}  // namespace motion_test
