/*
 * Tests rays and sphere overlaps against small hand-placed scenes, then the layer table whose
 * masks filter them. A query test builds its own world, adds colliders, asks straight away and
 * recognises what it hit by user number or id. No test here steps the world, so placed colliders
 * must be visible to queries at once. Expected distances follow from box centres less half their
 * size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

PhysicsLayers game_layers() {
    PhysicsLayers layers;
    layers.add("Ignore Raycast");
    layers.add("Enemies");
    return layers;
}

TEST(PhysicsQuery, RaysStopAtTheirMaximumDistanceAndSkipMaskedLayers) {
    const PhysicsLayers layers = game_layers();
    PhysicsWorld world(layers);
    const int enemies = layers.index("Enemies");
    // Walls whose near faces sit 9.9 and 10.1 ahead of the origin, on rays along +Z and +X.
    world.add_collider(box({1, 1, 1}, 0, 1), at({0, 0, 10.4f}));
    world.add_collider(box({1, 1, 1}, 0, 2), at({10.6f, 0, 0}));
    world.add_collider(box({1, 1, 1}, enemies, 3), at({0, 0, -5}));
    world.add_collider(box({1, 1, 1}, layers.index("Ignore Raycast"), 4), at({-5, 0, 0}));

    const auto near_hit = world.raycast(Ray({0, 0, 0}, Vec3::forward()), 10.0f);
    ASSERT_TRUE(near_hit);
    EXPECT_EQ(near_hit->user, 1u);
    EXPECT_NEAR(near_hit->distance, 9.9f, 1e-3f);
    EXPECT_TRUE(near(near_hit->point, {0, 0, 9.9f}, 1e-3f));
    EXPECT_TRUE(near(near_hit->normal, Vec3::back(), 1e-4f));
    // The wall along +X starts at 10.6 - 0.5 = 10.1, so a limit of 10 misses it and 10.2 reaches
    // it. The limit applies to the point hit, not to the centre of the box.
    EXPECT_FALSE(world.raycast(Ray({0, 0, 0}, Vec3::right()), 10.0f));
    EXPECT_TRUE(world.raycast(Ray({0, 0, 0}, Vec3::right()), 10.2f));

    const Ray towards_enemy({0, 0, 0}, Vec3::back());
    EXPECT_TRUE(world.raycast(towards_enemy, 10.0f));
    // With three layers the full mask is 0b111; clearing bit 2, the index of Enemies, leaves 0b011
    // and the ray passes the box.
    EXPECT_FALSE(world.raycast(towards_enemy, 10.0f, layers.all() & ~(LayerMask{1} << enemies)));
    EXPECT_TRUE(world.raycast(towards_enemy, 10.0f, LayerMask{1} << enemies));

    // The default mask leaves out "Ignore Raycast"; an explicit one may ask for it.
    const Ray towards_ignored({0, 0, 0}, Vec3::left());
    EXPECT_FALSE(world.raycast(towards_ignored, 10.0f));
    EXPECT_TRUE(world.raycast(towards_ignored, 10.0f, layers.all()));
}

TEST(PhysicsQuery, RaysNameThePartOfABodyTheyHitAndMaySkipTriggers) {
    PhysicsWorld world;
    BodySettings settings;
    settings.use_gravity = false;
    const BodyId body = world.add_body(settings, at({0, 0, 10}));
    world.add_collider(box({1, 1, 1}, 0, 11), at({-1, 0, 0}), body);
    world.add_collider(box({1, 1, 1}, 0, 12), at({1, 0, 0}), body);
    world.add_collider(trigger_box({4, 4, 1}, 13), at({0, 0, 5}));

    // The trigger's near face is at 5 - 0.5 = 4.5 and the body's parts start at 10 - 0.5 = 9.5, so
    // by default the trigger is the nearer hit.
    const auto through_trigger = world.raycast(Ray({1, 0, 0}, Vec3::forward()), 100.0f);
    ASSERT_TRUE(through_trigger);
    EXPECT_EQ(through_trigger->user, 13u);
    // Without triggers the ray at x = 1 reaches the part offset by +1. The hit names that
    // collider's user number and also the body that owns it.
    const auto solid =
        world.raycast(Ray({1, 0, 0}, Vec3::forward()), 100.0f, world.layers().all(), QueryTriggers::ignore);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->user, 12u);
    EXPECT_EQ(solid->body, body);
    EXPECT_NEAR(solid->distance, 9.5f, 1e-3f);

    std::vector<RayHit> hits;
    world.raycast_all(Ray({-1, 0, 0}, Vec3::forward()), 100.0f, world.layers().all(), hits);
    // Besides the trigger, only the part in line with x = -1 is hit, and the hits come nearest
    // first.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].user, 13u);
    EXPECT_EQ(hits[1].user, 11u);
    EXPECT_LT(hits[0].distance, hits[1].distance);
}

// The ray starts inside the first box, whose far face at z = 1 must not count as a hit. The second
// box answers at 5 - 0.5 = 4.5.
TEST(PhysicsQuery, RaysFromInsideAShapeSeeOnlyWhatLiesBeyondIt) {
    PhysicsWorld world;
    world.add_collider(box({2, 2, 2}, 0, 1), at({0, 0, 0}));
    world.add_collider(box({1, 1, 1}, 0, 2), at({0, 0, 5}));
    const auto hit = world.raycast(Ray({0, 0, 0}, Vec3::forward()), 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, 2u);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST(PhysicsQuery, RaysHitBothFacesOfStaticMeshes) {
    PhysicsWorld world;
    ColliderSettings ramp;
    // A floor square seen clockwise from above.
    ramp.shape = MeshShape{{{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3}};
    ramp.user = 5;
    world.add_collider(ramp, at({0, 1, 0}));
    // Seen from above, x = 2, z = 1 falls in the second triangle (0, 2, 3), where z is not greater
    // than x. The normal is turned to the side the ray comes from, so the same square gives up
    // here and down from below.
    const auto from_above = world.raycast(Ray({2, 4, 1}, Vec3::down()));
    ASSERT_TRUE(from_above);
    EXPECT_EQ(from_above->user, 5u);
    EXPECT_TRUE(near(from_above->point, {2, 1, 1}, 1e-4f));
    EXPECT_TRUE(near(from_above->normal, Vec3::up(), 1e-4f));
    const auto from_below = world.raycast(Ray({2, -4, 1}, Vec3::up()));
    ASSERT_TRUE(from_below);
    EXPECT_TRUE(near(from_below->normal, Vec3::down(), 1e-4f));
}

TEST(PhysicsQuery, SphereOverlapsListCollidersOnceInCreationOrder) {
    PhysicsWorld world;
    PhysicsLayers layers = world.layers();
    const int other = layers.add("Other");
    // The table was copied out of the world, so the world does not know the new layer until the
    // copy is handed back.
    world.set_layers(layers);
    const ColliderId far_box = world.add_collider(box({1, 1, 1}), at({10, 0, 0}));
    const ColliderId right = world.add_collider(box({1, 1, 1}), at({1.2f, 0, 0}));
    const ColliderId trigger = world.add_collider(trigger_box({1, 1, 1}, 0), at({0, 1.2f, 0}));
    const ColliderId masked = world.add_collider(box({1, 1, 1}, other), at({0, 0, 1.2f}));
    // A body at -1.2 puts its first part's face at -0.7, within the sphere's radius of 1; the
    // second part lies at -1.2 - 3 = -4.2, out of reach.
    const BodyId body = world.add_body({}, at({-1.2f, 0, 0}));
    const ColliderId part_near = world.add_collider(box({1, 1, 1}), {}, body);
    world.add_collider(box({1, 1, 1}), at({-3, 0, 0}), body);

    std::vector<ColliderId> found;
    // Bit 0 alone drops the box on the added layer; triggers are listed unless the caller asks
    // otherwise.
    world.overlap_sphere({0, 0, 0}, 1.0f, LayerMask{1}, found);
    EXPECT_EQ(found, (std::vector<ColliderId>{right, trigger, part_near}));
    // The same vector is passed again: a call must replace its contents, not append to them.
    world.overlap_sphere({0, 0, 0}, 1.0f, world.layers().all(), found, QueryTriggers::ignore);
    EXPECT_EQ(found, (std::vector<ColliderId>{right, masked, part_near}));
    world.overlap_sphere({10, 0, 0}, 0.1f, world.layers().all(), found);
    EXPECT_EQ(found, (std::vector<ColliderId>{far_box}));
}

TEST(PhysicsLayers, NamesMasksAndTheCollisionMatrix) {
    PhysicsLayers layers = game_layers();
    EXPECT_EQ(layers.index("Default"), 0);
    EXPECT_EQ(layers.index("Enemies"), 2);
    EXPECT_THROW(layers.index("Water"), std::invalid_argument);
    EXPECT_THROW(layers.add("Enemies"), std::invalid_argument);
    // Bits 0 and 2 are set; bit 1, the layer that rays ignore by default, is left out.
    EXPECT_EQ(layers.default_query_mask(), 0b101u);
    const std::vector<std::string> names{"Default", "Enemies"};
    EXPECT_EQ(layers.mask(names), 0b101u);
    // Set from one side, the rule holds from both: layer 0 no longer collides with layer 2, while
    // 2 still collides with itself.
    layers.set_collides(2, 0, false);
    EXPECT_FALSE(layers.collides(0, 2));
    EXPECT_TRUE(layers.collides(2, 2));
    // Masking with the layers in use drops bits the raw mask may carry for slots not yet named,
    // which leaves layers 1 and 2.
    EXPECT_EQ(layers.collision_mask(2) & layers.all(), 0b110u);
    // Three layers exist, so this fills the slots from 3 up. A full table uses every bit of the
    // mask, and one more name is a length error rather than a bad argument.
    for (int i = layers.count(); i < PhysicsLayers::max_layers; ++i) layers.add("Layer " + std::to_string(i));
    EXPECT_EQ(layers.all(), ~LayerMask{0});
    EXPECT_THROW(layers.add("One too many"), std::length_error);
}

}  // namespace
}  // namespace physics_test
