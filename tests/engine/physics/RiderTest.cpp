// Triggers riding on bodies are kept out of Bullet's broadphase and paired
// by the world itself: they must still meet what they pass, lose what goes,
// and be seen by every query that sees triggers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Names the rider in contact events, where the expected lines show it as 80.
constexpr std::uint64_t rider_user = 80;

// A kinematic body carrying a trigger along +x at 0.2 a step, from x = 0,
// past whatever the case puts at x = 10.
struct Ride {
    // The layers have to be handed over here, because the world is built with them. The trigger
    // gets an identity pose on the carrier, so its centre is the carrier's own position.
    explicit Ride(PhysicsLayers layers = {}) : scene(std::move(layers)) {
        BodySettings kinematic;
        kinematic.is_kinematic = true;
        carrier = scene.world.add_body(kinematic, at({0, 2, 0}));
        rider = scene.world.add_collider(trigger_box({1, 1, 1}, rider_user), {}, carrier);
    }
    FloorWorld scene;
    BodyId carrier;
    ColliderId rider;
    // Filled in by wall and floating_body. A case whose at_step uses one of these needs the set_up
    // that sets it: wall sets other alone, floating_body sets both.
    BodyId other_body;
    ColliderId other;
};

struct RideCase {
    const char* name;
    std::function<void(Ride&)> set_up;
    std::function<void(Ride&, int step)> at_step;  // before the step
    std::vector<std::string> expected;             // "step kind a-b", stays left out
};

// gtest finds this by argument lookup and prints the name of a failing case.
void PrintTo(const RideCase& ride, std::ostream* out) { *out << ride.name; }

class Riders : public testing::TestWithParam<RideCase> {};

// Lets the case set its scene, drives the carrier for 100 steps and lists each enter and exit with
// the number of the step that reported it. Layer 1 is added and kept from meeting layer 0 in every
// case, but matters only to the one that puts its wall on layer 1.
TEST_P(Riders, MeetWhatTheyPassAndLoseWhatGoes) {
    const RideCase& c = GetParam();
    PhysicsLayers layers;
    layers.add("Apart");
    layers.set_collides(1, 0, false);
    Ride ride(layers);
    c.set_up(ride);
    std::vector<std::string> lines;
    int stays = 0;
    for (int i = 1; i <= 100; ++i) {
        if (c.at_step) c.at_step(ride, i);
        // The target depends on the step number and not on where the carrier is, so a carrier that
        // at_step has just moved elsewhere is back on its line after this step.
        ride.scene.world.move_kinematic(ride.carrier, at({i * 0.2f, 2, 0}));
        ride.scene.world.step();
        for (const ContactEvent& e : ride.scene.world.contact_events()) {
            if (e.user_a == FloorWorld::floor_user || e.user_b == FloorWorld::floor_user) continue;
            // Stays come step after step while the two overlap, so they are only counted; the
            // check at the end wants at least one whenever a meeting was expected.
            if (e.kind == ContactKind::trigger_stay) {
                ++stays;
                continue;
            }
            // Whatever is neither a stay nor a trigger enter is listed as an exit, so an
            // unexpected solid contact would also show up as a surplus line.
            const char* kind = e.kind == ContactKind::trigger_enter ? "enter" : "exit";
            lines.push_back(std::to_string(i) + " " + kind + " " + std::to_string(e.user_a) + "-" +
                            std::to_string(e.user_b));
        }
    }
    EXPECT_EQ(lines, c.expected);
    if (!c.expected.empty()) {
        EXPECT_GT(stays, 0);
    }
}

// Reaches from x = 9.5 to 10.5, and the rider reaches 0.5 either side of its centre. Step 46
// begins with the rider at 9.0, its front just touching, and gives the enter. Step 56 begins at
// 11.0, still touching, and step 57 at 11.2, clear of the wall, which gives the exit.
void wall(Ride& ride) { ride.other = ride.scene.world.add_collider(box({1, 4, 4}, 0, 70), at({10, 2, 0})); }

// The same box as the wall but on a dynamic body. Without gravity it stays at x = 10, and a
// trigger does not push it, so the enter and exit fall on the same steps as for the wall.
void floating_body(Ride& ride) {
    BodySettings floating;
    floating.use_gravity = false;
    ride.other_body = ride.scene.world.add_body(floating, at({10, 2, 0}));
    ride.other = ride.scene.world.add_collider(box({1, 4, 4}, 0, 60), {}, ride.other_body);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsContacts, Riders,
    testing::Values(
        RideCase{"a static wall", wall, nullptr, {"46 enter 80-70", "57 exit 80-70"}},
        RideCase{"a body in the way", floating_body, nullptr, {"46 enter 80-60", "57 exit 80-60"}},
        RideCase{"a wall on a layer it does not meet",
                 [](Ride& ride) { ride.scene.world.add_collider(box({1, 4, 4}, 1, 70), at({10, 2, 0})); }, nullptr, {}},
        RideCase{"another rider",
                 [](Ride& ride) {
                     // A second trigger on a body, as large as the wall and in the same place. The
                     // rider passes right through it, yet no event is expected: triggers riding on
                     // bodies are not paired with each other.
                     BodySettings kinematic;
                     kinematic.is_kinematic = true;
                     const BodyId parked = ride.scene.world.add_body(kinematic, at({10, 2, 0}));
                     ride.scene.world.add_collider(trigger_box({1, 4, 4}, 90), {}, parked);
                 },
                 nullptr,
                 {}},
        RideCase{"teleported out of the wall and back", wall,
                 [](Ride& ride, int step) {
                     // It glides back to where it is told to be in the next step.
                     if (step == 50) ride.scene.world.set_body_pose(ride.carrier, at({-20, 2, 0}), Velocity::clear);
                 },
                 {"46 enter 80-70", "50 exit 80-70", "51 enter 80-70", "57 exit 80-70"}},
        RideCase{"the body in the way removed", floating_body,
                 [](Ride& ride, int step) {
                     if (step == 50) ride.scene.world.remove_body(ride.other_body);
                 },
                 // Its collider stays behind, static, where it was.
                 {"46 enter 80-60", "57 exit 80-60"}},
        RideCase{"the wall removed", wall,
                 [](Ride& ride, int step) {
                     // The exit is due in the very step that follows the removal, at 50 and not at
                     // 57, and still carries the user value of the collider that is gone.
                     if (step == 50) ride.scene.world.remove_collider(ride.other);
                 },
                 {"46 enter 80-70", "50 exit 80-70"}},
        RideCase{"the rider disabled and enabled", wall,
                 [](Ride& ride, int step) {
                     // One call serves both steps: at 48 the comparison is false and disables the
                     // rider, at 51 it is true and enables it again, still inside the wall.
                     if (step == 48 || step == 51) ride.scene.world.set_collider_enabled(ride.rider, step == 51);
                 },
                 {"46 enter 80-70", "48 exit 80-70", "51 enter 80-70", "57 exit 80-70"}}),
    [](const testing::TestParamInfo<RideCase>& info) {
        // gtest allows only letters, digits and underscores in these names, so the spaces are
        // replaced; a case name with other punctuation would need more than this.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// The trigger, 2 deep around z = 10, has its near face at 9. The solid box is placed relative to
// the carrier, so it stands at 13 with its face at 12.5, behind the trigger: a ray that ignores
// triggers has to pass through one to reach the other.
TEST(PhysicsQuery, QueriesThatSeeTriggersSeeThoseRidingOnBodies) {
    PhysicsWorld world;
    BodySettings floating;
    floating.use_gravity = false;
    const BodyId carrier = world.add_body(floating, at({0, 0, 10}));
    const ColliderId rider = world.add_collider(trigger_box({2, 2, 2}, rider_user), {}, carrier);
    const ColliderId solid = world.add_collider(box({1, 1, 1}, 0, 81), at({0, 0, 3}), carrier);
    world.step();

    const Ray ahead({0, 0, 0}, Vec3::forward());
    const auto seen = world.raycast(ahead, 100.0f, world.layers().all(), QueryTriggers::collide);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->collider, rider);
    EXPECT_EQ(seen->body, carrier);
    EXPECT_NEAR(seen->distance, 9.0f, 1e-3f);
    const auto past = world.raycast(ahead, 100.0f, world.layers().all(), QueryTriggers::ignore);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->collider, solid);
    // The mask holds layer 1 alone, and neither collider is on it.
    EXPECT_FALSE(world.raycast(ahead, 100.0f, LayerMask{1} << 1, QueryTriggers::collide));

    std::vector<RayHit> hits;
    world.raycast_all(ahead, 100.0f, world.layers().all(), hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, rider);
    EXPECT_EQ(hits[1].collider, solid);

    std::vector<ColliderId> found;
    // The sphere reaches z = 9.1, just past the trigger's face at 9 and well short of the solid
    // box.
    world.overlap_sphere({0, 0, 8.5f}, 0.6f, world.layers().all(), found);
    EXPECT_EQ(found, std::vector<ColliderId>{rider});
    world.overlap_sphere({0, 0, 8.5f}, 0.6f, world.layers().all(), found, QueryTriggers::ignore);
    // found held the rider from the call before, so the query must clear the list even when it
    // finds nothing.
    EXPECT_TRUE(found.empty());

    // Carried away, it is met where it now is.
    world.set_body_pose(carrier, at({30, 0, 10}), Velocity::clear);
    // No step runs between the move and these queries, so they have to follow the body's new pose
    // at once and not the one from the last step.
    EXPECT_FALSE(world.raycast(ahead, 100.0f, world.layers().all(), QueryTriggers::collide));
    const auto moved = world.raycast(Ray({30, 0, 0}, Vec3::forward()), 100.0f, world.layers().all());
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->collider, rider);
    world.overlap_sphere({30, 0, 8.5f}, 0.6f, world.layers().all(), found);
    EXPECT_EQ(found, std::vector<ColliderId>{rider});
}

// Wall and rider are both 2 deep around z = 10, so both faces lie at 9 and distance cannot decide
// between them. The rider has to win the tie.
TEST(PhysicsQuery, OfARiderAndAStaticFaceEquallyNearARayTheRayKeepsTheRider) {
    PhysicsWorld world;
    const ColliderId wall = world.add_collider(box({4, 4, 2}, 0, 70), at({0, 0, 10}));
    BodySettings floating;
    floating.use_gravity = false;
    const BodyId carrier = world.add_body(floating, at({0, 0, 10}));
    const ColliderId rider = world.add_collider(trigger_box({2, 2, 2}, rider_user), {}, carrier);
    // Cast once before the world has stepped and once after, so that the choice does not hang on
    // what a step updates.
    for (int step = 0; step < 2; ++step) {
        const auto hit = world.raycast(Ray({0, 0, 0}, Vec3::forward()), 100.0f);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
        EXPECT_EQ(hit->collider, rider);
        EXPECT_NE(hit->collider, wall);
        world.step();
    }
}

}  // namespace
}  // namespace physics_test
