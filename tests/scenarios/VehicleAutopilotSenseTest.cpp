// The autopilot's sense of the road on the real scenes: it leaves its lane
// for a slower car ahead, moves over for a coin, and backs away from a wall
// it stands in front of.
#include <gtest/gtest.h>

#include <string>

#include "core/PrefKeys.h"
#include "engine/motion/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "tests/TestRuntime.h"
#include "vehicle/gameplay/CoinsPooling.h"
#include "vehicle/gameplay/TrafficCarController.h"
#include "vehicle/gameplay/TrafficPooling.h"

namespace {

using testing_support::TestRuntime;

// A running highway scene with the autopilot on, in which a test puts one car and one coin where
// it wants them and moves the others out of reach. Distances are measured from where the vehicle
// is at the time of the call, so call the helpers before the vehicle has driven on.
struct Highway {
    Highway() {
        game.runtime.set_autopilot(true);
        game.boot("Town_Highway");
        game.frames(1);
        vehicle = game.runtime.find_with_tag("Player");
    }
    // Every traffic car but the first out of the way, far ahead on the outer lane.
    TrafficCarController& one_car_at(float x, float ahead) {
        const auto& cars = TrafficPooling::Instance(game.runtime)->pooledObjects;
        const float z = vehicle->transform().position().z;
        // With the vehicle at z = 10, car 1 goes to 335 and car 2 to 360, so the cars do not
        // overlap.
        for (std::size_t i = 1; i < cars.size(); ++i) cars[i]->transform().set_position({8, 1, z + 300 + 25.0f * i});
        // The car keeps its own height, since only its lane and distance are to change.
        cars[0]->transform().set_position({x, cars[0]->transform().position().y, z + ahead});
        return *cars[0]->get_component<TrafficCarController>();
    }
    // Every coin but the first far ahead.
    void one_coin_at(float x, float ahead) {
        const auto& coins = CoinsPooling::Instance(game.runtime)->pooledObjects;
        const float z = vehicle->transform().position().z;
        for (std::size_t i = 1; i < coins.size(); ++i) coins[i]->transform().set_position({8, 1, z + 2000 + 10.0f * i});
        coins[0]->transform().set_position({x, 1, z + ahead});
    }

    TestRuntime game;
    engine::SceneObject* vehicle = nullptr;
};

TEST(AutopilotSense, ItOvertakesASlowCarOnANeighbouringLane) {
    Highway road;
    // Puts every coin far off, so that a change of lane can only be for the car.
    road.one_coin_at(8, 3000);
    TrafficCarController& car = road.one_car_at(0, 90);
    // Both limits go to 0, which makes the car an obstacle standing at x = 0, 90 ahead.
    car.maximumSpeed = car.defMaximumSpeed = 0.0f;
    engine::SceneObject& slow = car.object();
    bool passed = false;
    // Allows 1000 frames, 20 seconds at 50 a second. The loop ends on the very frame of passing,
    // so the sideways distance checked below is the one beside the car.
    for (int frame = 0; frame < 50 * 20 && !passed; ++frame) {
        road.game.frames(1);
        passed = road.vehicle->transform().position().z > slow.transform().position().z;
    }
    ASSERT_TRUE(passed);
    EXPECT_FALSE(car.crashed);
    EXPECT_GT(std::abs(road.vehicle->transform().position().x), 2.5f) << "clear of the car as it passes";
    road.game.run(3.0);
    // Either side will do, hence the absolute value: the vehicle must have settled within 0.5 of x
    // = -4 or x = 4.
    EXPECT_NEAR(std::abs(road.vehicle->transform().position().x), 4.0f, 0.5f) << "on a neighbouring lane";
}

TEST(AutopilotSense, ItMovesOverForACoinOnAFreeLane) {
    Highway road;
    // The nearest car stands on the outer lane 400 ahead, so the lane at x = -4 is free when the
    // coin at 120 comes up.
    road.one_car_at(8, 400);
    road.one_coin_at(-4, 120);
    road.game.run(8.0);
    EXPECT_EQ(road.game.runtime.prefs().get_int(keys::PlayerCoins), 10);
}

TEST(AutopilotSense, ACarOrCoinDestroyedByAnythingElseLeavesTheOthersToLookAt) {
    Highway road;
    // Takes the first entry out of each pool behind the pool's back. The lists keep their slots,
    // so whoever walks them meets an entry whose object is gone and has to go on to the next.
    road.game.runtime.destroy(*TrafficPooling::Instance(road.game.runtime)->pooledObjects.at(0));
    road.game.runtime.destroy(*CoinsPooling::Instance(road.game.runtime)->pooledObjects.at(0));
    road.game.run(1.0);
    EXPECT_TRUE(road.game.trace.matching({R"("level":"error")"}).empty())
        << road.game.trace.matching({R"("level":"error")"}).front();
    EXPECT_GT(road.vehicle->transform().position().z, 10.0f) << "still driving";
}

TEST(AutopilotSense, OnOpenGroundItBacksAwayFromAWallItFaces) {
    TestRuntime game;
    game.runtime.set_autopilot(true);
    game.boot("Arena");
    game.frames(1);
    engine::SceneObject& vehicle = *game.runtime.find_with_tag("Player");
    // The pose faces along +z, toward the north wall, with the velocity cleared so the run starts
    // from rest. Ending below z = 60 means having come back more than 33.
    vehicle.get_component<engine::RigidBody>()->set_pose({0, 1, 93}, engine::Quat::identity(), engine::Velocity::clear);
    game.run(12.0);
    const engine::Vec3 at = vehicle.transform().position();
    EXPECT_LT(at.z, 60.0f) << "away from the north wall";
    EXPECT_TRUE(game.trace.matching({R"("level":"error")"}).empty());
}

}  // namespace
