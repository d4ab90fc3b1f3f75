/*
 * Pins down where the traffic pool puts its cars and when it moves them. A test builds a
 * HighwayScene, may change the pool or the vehicle's position, has start_traffic place the cars,
 * and then drives recycling by calling AnimateObjects directly or by running frames. Positions are
 * drawn at random, so the checks are mostly on lanes, ranges and spacing; the seed test compares
 * whole sets of placements instead. A setting meant to affect the first placement, such as a
 * crowded pool's distance, has to be made before start_traffic.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/vehicle/gameplay/HighwayScene.h"
#include "vehicle/gameplay/TrafficCarController.h"

namespace highway_test {
namespace {

using engine::Constraints;

// Position along z is the one axis left out: a car can move along the road but not leave its lane,
// tip or turn. The tests compare for equality, so an extra or absent flag fails them.
constexpr Constraints in_lane = Constraints::freeze_position_x | Constraints::freeze_position_y |
                                Constraints::freeze_rotation_x | Constraints::freeze_rotation_y |
                                Constraints::freeze_rotation_z;

// Dereferences the body unchecked, so the car must have a RigidBody.
Constraints constraints_of(engine::SceneObject& car) { return car.get_component<engine::RigidBody>()->constraints(); }

TEST(TrafficPooling, InitializingPlacesOneCarPerTemplateOnALane75To349AheadHeldInIt) {
    HighwayScene scene;
    // Has to be read before start_traffic, after which the count is this pool's 12.
    EXPECT_EQ(TrafficPooling::poolableCount(scene.run.runtime), 5) << "the class-wide count before any pool";
    scene.move_player_z(40.0f);
    TrafficPooling& pool = scene.start_traffic();
    EXPECT_EQ(TrafficPooling::poolableCount(scene.run.runtime), 12);
    EXPECT_EQ(TrafficPooling::poss(scene.run.runtime), (std::vector<float>{-4.0f, 0.0f, 4.0f}));
    // Compares addresses: a copy with equal values would pass the line above but fail here.
    EXPECT_EQ(&TrafficPooling::poss(scene.run.runtime), pool.pos.get()) << "the class shares the pool's own lanes";
    ASSERT_EQ(pool.pooledObjects.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        engine::SceneObject& car = scene.car(i);
        const engine::Vec3 at = car.transform().position();
        EXPECT_EQ(car.parent(), &pool.object());
        EXPECT_TRUE(is_lane(at.x)) << at.x;
        EXPECT_FLOAT_EQ(at.y, 0.9f) << "the template's height";
        // The upper bound is exclusive: with the vehicle at z = 40 the cars stand from 115 to 389.
        EXPECT_TRUE(whole_ahead(at.z, 40.0f, 75, 350));
        EXPECT_EQ(constraints_of(car), in_lane);
        EXPECT_TRUE(car.get_component<TrafficCarController>()->nightMode) << "the pool's own day type";
    }
}

TEST(TrafficPooling, ACarIsDueMoreThan20BehindOrFartherThanTheDistance) {
    struct Case {
        engine::Vec3 car;
        float distance;
        bool moved;
    };
    // The vehicle stands at (0, 0.9, 100).
    const Case cases[] = {
        {{0.0f, 0.9f, 80.0f}, 100000.0f, false},   // exactly 20 behind
        {{0.0f, 0.9f, 79.999f}, 100000.0f, true},  // 20.001 behind
        {{0.0f, 0.9f, 130.0f}, 30.0f, false},      // exactly at the distance
        {{0.0f, 0.9f, 130.01f}, 30.0f, true},      // just past it
        {{4.0f, 0.9f, 100.0f}, 3.999f, true},      // beside the vehicle, past a short distance
    };
    for (const Case& c : cases) {
        HighwayScene scene;
        TrafficPooling& pool = scene.start_traffic();
        // The vehicle is put at the cars' height, so height adds nothing to the distance: the car
        // beside it at x = 4 is exactly 4 away, just past 3.999.
        scene.player().transform().set_position({0.0f, 0.9f, 100.0f});
        pool.distance = c.distance;
        // The cars start at one spot 200 ahead, away from the tested ones. Under the short
        // distances the others are due as well, but only car 3 is checked.
        for (std::size_t i = 0; i < 12; ++i) scene.car(i).transform().set_position({-4.0f, 0.9f, 300.0f});
        engine::SceneObject& car = scene.car(3);
        car.transform().set_position(c.car);
        // Turned and freed as after a crash, so that a reset can be told from a car that was
        // merely left alone.
        car.transform().set_euler_angles({0.0f, 30.0f, 10.0f});
        car.get_component<engine::RigidBody>()->set_constraints(Constraints::none);
        pool.AnimateObjects();
        const engine::Vec3 at = car.transform().position();
        if (!c.moved) {
            EXPECT_EQ(at, c.car);
            EXPECT_EQ(constraints_of(car), Constraints::none);
            continue;
        }
        EXPECT_TRUE(is_lane(at.x)) << at.x;
        EXPECT_FLOAT_EQ(at.y, 0.9f);
        // Recycling draws from a wider range than the first placement, up to 499 ahead instead of
        // 349: here z runs from 175 to 599.
        EXPECT_TRUE(whole_ahead(at.z, 100.0f, 75, 500));
        EXPECT_EQ(car.transform().rotation(), engine::Quat::identity());
        EXPECT_EQ(constraints_of(car), in_lane) << "the crash's freeing is undone";
    }
}

TEST(TrafficPooling, ADistanceBelowTheNearestPlacementReplacesEveryCarEveryFrame) {
    HighwayScene scene;
    TrafficPooling& pool = scene.start_traffic();
    // Set after the first placement, so only the rounds below work with it. Spots start 75 ahead,
    // well past 10, so each car is due again in each round.
    pool.distance = 10.0f;
    std::vector<float> before;
    for (std::size_t i = 0; i < 12; ++i) before.push_back(scene.car(i).transform().position().z);
    for (int frame = 0; frame < 3; ++frame) {
        pool.AnimateObjects();
        for (std::size_t i = 0; i < 12; ++i) {
            const float z = scene.car(i).transform().position().z;
            EXPECT_TRUE(whole_ahead(z, 0.0f, 75, 500));
            EXPECT_NE(z, before[i]) << "car " << i << " in round " << frame;
            // Each round is compared with the one just before it, not with the first placement.
            before[i] = z;
        }
    }
}

// 12 cars on 3 lanes with a distance of 150 have 3 x 75 units of lane
// within reach for them: too little for 20 units a car. Placed at random
// they pile up there; the pool keeps them 20 apart and, with no room left,
// leaves the others out of reach, all in the usual ranges. Those draw again
// for room each round: a few rounds on, more of the lanes are used.
TEST(TrafficPooling, ACrowdedPoolPutsCarsWithinReachClearOfEachOtherOnTheirLane) {
    HighwayScene scene;
    scene.traffic().distance = 150.0f;
    TrafficPooling& pool = scene.start_traffic();
    // Checks one state of the pool. The least count within reach matters as much as the spacing:
    // without it, a pool that sent every car out of reach would pass.
    auto check = [&](int farthest, std::size_t least_within, const char* when) {
        const engine::Vec3 vehicle = scene.player().transform().position();
        std::vector<engine::Vec3> within;
        for (std::size_t i = 0; i < 12; ++i) {
            const engine::Vec3 at = scene.car(i).transform().position();
            EXPECT_TRUE(is_lane(at.x)) << when << ": " << at.x;
            EXPECT_FLOAT_EQ(at.y, 0.9f) << when;
            EXPECT_TRUE(whole_ahead(at.z, vehicle.z, 75, farthest)) << when;
            // Reach is the straight-line distance, with the limit itself included: a car 150 ahead
            // and 4 to the side is about 150.05 away and does not count.
            if (engine::distance(vehicle, at) <= pool.distance) within.push_back(at);
        }
        EXPECT_GE(within.size(), least_within) << when << ": the lanes have room for 12 at best";
        for (std::size_t a = 0; a < within.size(); ++a)
            for (std::size_t b = a + 1; b < within.size(); ++b) {
                // Spacing is per lane, so cars side by side on different lanes are fine.
                if (within[a].x != within[b].x) continue;
                EXPECT_GE(std::abs(within[a].z - within[b].z), 20.0f) << when << " on lane " << within[a].x;
            }
    };
    check(350, 6, "placed first");
    for (int frame = 0; frame < 30; ++frame) pool.AnimateObjects();
    check(500, 9, "after 30 rounds of recycling in place");
    // Far beyond the farthest spot a car can have by now, so all 12 are more than 20 behind and
    // due in the same round.
    scene.move_player_z(2000.0f);
    pool.AnimateObjects();
    check(500, 4, "all brought ahead at once");
    for (int frame = 0; frame < 30; ++frame) pool.AnimateObjects();
    check(500, 8, "30 rounds after that");
}

// With a distance of 130, three cars a lane 80, 100 and 120 ahead leave no
// room within reach: the other three cars, out of reach, wait where the
// pool puts them rather than going somewhere else out of reach every
// round. Once the vehicle is 20 further on, each lane has room 120 to 129
// ahead, and the waiting cars take it.
TEST(TrafficPooling, ACrowdedPoolsCarWithNoRoomWaitsOutOfReachUntilRoomOpens) {
    HighwayScene scene;
    scene.traffic().distance = 130.0f;
    TrafficPooling& pool = scene.start_traffic();
    const float lanes[] = {-4.0f, 0.0f, 4.0f};
    // The remainder picks the lane and the quotient the row: car 4 goes to the middle lane at z =
    // 100.
    for (std::size_t i = 0; i < 9; ++i)
        scene.car(i).transform().set_position({lanes[i % 3], 0.9f, 80.0f + 20.0f * static_cast<float>(i / 3)});
    // More than 20 behind, so the next round has to move these three.
    for (std::size_t i = 9; i < 12; ++i) scene.car(i).transform().set_position({0.0f, 0.9f, -100.0f});
    auto positions = [&] {
        std::vector<engine::Vec3> at;
        for (std::size_t i = 0; i < 12; ++i) at.push_back(scene.car(i).transform().position());
        return at;
    };
    pool.AnimateObjects();
    const std::vector<engine::Vec3> placed = positions();
    for (std::size_t i = 9; i < 12; ++i) {
        EXPECT_TRUE(is_lane(placed[i].x)) << placed[i].x;
        EXPECT_TRUE(whole_ahead(placed[i].z, 0.0f, 75, 500));
        EXPECT_GT(engine::distance(scene.player().transform().position(), placed[i]), pool.distance);
    }
    // The three cars out of reach stay due, so each round could move them; comparing all positions
    // shows that none did.
    for (int frame = 0; frame < 20; ++frame) {
        pool.AnimateObjects();
        EXPECT_EQ(positions(), placed) << "round " << frame;
    }

    scene.move_player_z(20.0f);
    // The open spots are few and are found by random draws, so the waiting cars get many rounds to
    // hit one.
    for (int frame = 0; frame < 400; ++frame) pool.AnimateObjects();
    const std::vector<engine::Vec3> now = positions();
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(now[i], placed[i]) << "car " << i << " stays within reach";
    std::vector<float> taken;
    for (std::size_t i = 9; i < 12; ++i) {
        // With the vehicle at z = 20 this is z = 140 to 149: at least 20 past the car at 120 and
        // still within the distance of 130.
        EXPECT_TRUE(whole_ahead(now[i].z, 20.0f, 120, 130)) << "car " << i;
        EXPECT_EQ(scene.car(i).transform().rotation(), engine::Quat::identity());
        EXPECT_EQ(constraints_of(scene.car(i)), in_lane);
        taken.push_back(now[i].x);
    }
    // Which car gets which lane is up to the draws, so the lanes are sorted before comparing.
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, (std::vector<float>{-4.0f, 0.0f, 4.0f})) << "one car for each lane's room";
}

TEST(TrafficPooling, RePositionObjectsJumps50To499BeyondTheCarItselfLeavingItsConstraints) {
    HighwayScene scene;
    scene.start_traffic();
    engine::SceneObject& car = scene.car(0);
    for (int jump = 0; jump < 20; ++jump) {
        // Put back before each jump, so the range is measured from 300 each time: z has to land
        // from 350 to 799.
        car.transform().set_position({4.0f, 0.9f, 300.0f});
        car.transform().set_euler_angles({0.0f, 90.0f, 0.0f});
        car.get_component<engine::RigidBody>()->set_constraints(Constraints::none);
        TrafficPooling::RePositionObjects(scene.run.runtime, car);
        const engine::Vec3 at = car.transform().position();
        EXPECT_TRUE(is_lane(at.x)) << at.x;
        EXPECT_FLOAT_EQ(at.y, 0.9f);
        EXPECT_TRUE(whole_ahead(at.z, 300.0f, 50, 500));
        EXPECT_EQ(car.transform().rotation(), engine::Quat::identity());
        // Unlike recycling in AnimateObjects, this jump does not hold the car in its lane again.
        EXPECT_EQ(constraints_of(car), Constraints::none);
    }
}

TEST(TrafficPooling, TheOtherCarsAndCoinsGoOnWhenOneIsDestroyedByAnythingElse) {
    HighwayScene scene;
    TrafficPooling& traffic = scene.start_traffic();
    CoinsPooling& coins = scene.start_coins();
    scene.run.runtime.destroy(scene.car(0));
    scene.run.runtime.destroy(*coins.pooledObjects[0]);
    scene.frames(1);
    // Beyond the farthest coin, placed at most 4999 ahead, so the remaining cars and coins are all
    // due in one frame.
    scene.move_player_z(6000.0f);
    scene.frames(1);
    // Starts at 1 to skip the destroyed ones; the others are expected to keep their indexes in
    // both lists.
    for (std::size_t i = 1; i < 12; ++i) {
        EXPECT_TRUE(whole_ahead(traffic.pooledObjects[i]->transform().position().z, 6000.0f, 75, 500));
        EXPECT_TRUE(whole_ahead(coins.pooledObjects[i]->transform().position().z, 6000.0f, 100, 5000));
    }
}

TEST(TrafficPooling, ASeedReproducesThePlacements) {
    // Builds a whole new scene from the seed and returns x and z car by car, 24 numbers. The 50
    // frames bring the pool's running into the comparison, not just its first placement.
    auto placements = [](std::uint32_t seed) {
        HighwayScene scene(seed);
        scene.start_traffic();
        scene.frames(50);
        std::vector<float> xz;
        for (std::size_t i = 0; i < 12; ++i) {
            xz.push_back(scene.car(i).transform().position().x);
            xz.push_back(scene.car(i).transform().position().z);
        }
        return xz;
    };
    EXPECT_EQ(placements(7), placements(7));
    // Guards against a seed that is ignored, which the line above would let pass.
    EXPECT_NE(placements(7), placements(8));
}

}  // namespace
}  // namespace highway_test
