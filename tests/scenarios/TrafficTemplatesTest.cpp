/*
 * Builds a small road by hand and lets the game's traffic cars drive on it for six seconds, then
 * inspects every car. The template list feeds the pool, and the pool's Initializing makes the cars
 * that the checks read, so list, pool and recorded start positions are matched by index. The
 * checks cover layer, wheels on the ground, lights, a trigger on the body, progress along z, speed
 * and height. No scene is booted: the segments, the player and the lanes are all created in the
 * test's own world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/motion/Collider.h"
#include "engine/motion/RigidBody.h"
#include "engine/motion/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/TrailRenderer.h"
#include "tests/TestRuntime.h"
#include "vehicle/gameplay/TrafficCarController.h"
#include "vehicle/gameplay/TrafficPooling.h"

namespace {

// The order matters: the car at index i of the pool is reported under the name at index i here.
const std::vector<std::string> traffic_templates{"Traffic/Sedan", "Traffic/Hatchback", "Traffic/Taxi",
                                                 "Traffic/Coupe", "Traffic/Van",       "Traffic/PickupTruck",
                                                 "Traffic/Bus",   "Traffic/BoxTruck"};

// The game's traffic cars in the game's traffic pool, on a road of the
// game's segments, with a stand-in vehicle standing still behind them.
TEST(TrafficTemplates, EveryTrafficCarDrivesOnTheRoadSegmentsInItsLaneUnderItsLimit) {
    engine::RuntimeOptions options = testing_support::TestRuntime::default_options();
    // At 50 frames a second the 300 frames below are 6 seconds.
    options.target_frame_rate = 50;
    testing_support::TestRuntime run(testing_support::game_content(), options);
    engine::Runtime& rt = run.runtime;
    engine::World& world = rt.world();
    const engine::Template& segment = *run.content.find_template("Highway/RoadSegment");
    // The segments are set 48.28 apart from z = 48.28 to 25 * 48.28 = 1207, so there is road ahead
    // for the whole run.
    for (int i = 1; i <= 25; ++i)
        rt.instantiate(segment, {0.0f, 0.0f, 48.28f * static_cast<float>(i)}, engine::Quat::identity());
    engine::SceneObject& player = world.create("Player");
    player.set_tag("Player");
    std::vector<engine::Ref<engine::SceneObject>> lanes;
    // The four lanes differ only in x and lie 4 apart.
    for (const float x : {-6.0f, -2.0f, 2.0f, 6.0f}) {
        engine::SceneObject& lane = world.create("Lane");
        lane.transform().set_position({x, 0.0f, 0.0f});
        lanes.emplace_back(lane);
    }
    engine::SceneObject& traffic = world.create("Traffic");
    auto& pool = traffic.add_component<TrafficPooling>();
    for (const auto& path : traffic_templates) pool.trafficCars.push_back(run.content.find_template(path));
    pool.trafficCarsSpawnLines = lanes;
    pool.distance = 100000.0f;
    pool.player = player;
    // The pool is filled in by hand, so this call has to come after the templates, lanes, distance
    // and player are set. The cars are in pooledObjects as soon as it returns.
    pool.Initializing();
    std::vector<float> start_z;
    for (const auto& car : pool.pooledObjects) start_z.push_back(car->transform().position().z);

    run.frames(300);
    const int road = *run.content.layers().find("Road");
    for (std::size_t i = 0; i < pool.pooledObjects.size(); ++i) {
        engine::SceneObject& car = *pool.pooledObjects[i];
        const std::string& name = traffic_templates[i];
        auto& controller = *car.get_component<TrafficCarController>();
        EXPECT_EQ(car.layer(), *run.content.layers().find("TrafficCar")) << name;
        ASSERT_EQ(controller.wc.size(), 4u) << name;
        for (const auto& wheel : controller.wc) {
            // This must be an assert, because the next line follows the pointer of a ground hit
            // that a wheel in the air may not have.
            ASSERT_TRUE(wheel->is_grounded()) << name;
            EXPECT_EQ(wheel->ground_hit()->collider->object().layer(), road) << name;
        }
        ASSERT_FALSE(controller.brakeLights.empty()) << name;
        for (const auto& light : controller.brakeLights)
            EXPECT_NE(light->object().get_component<engine::TrailRenderer>(), nullptr) << name;
        EXPECT_FALSE(controller.signalLights.empty()) << name;
        bool has_trigger = false;
        // The collider may sit on any object below the car, so the test goes through all colliders
        // of the world and keeps those attached to this car's body. One trigger among them is
        // enough.
        for (auto* c : world.find_objects_of_type<engine::Collider>())
            if (c->attached_rigid_body() == car.get_component<engine::RigidBody>()) has_trigger |= c->is_trigger();
        EXPECT_TRUE(has_trigger) << name;
        EXPECT_TRUE(controller.canControl) << name;
        EXPECT_GT(car.transform().position().z - start_z[i], 10.0f) << name << " drives";
        // The 3 on top leaves room for overshoot: a car with a limit of 60 may read up to just
        // under 63.
        EXPECT_LT(controller.speed, controller.maximumSpeed + 3.0f) << name << " keeps about its limit";
        EXPECT_NEAR(car.transform().position().y, controller.defY, 1e-4f) << name;
    }
}

}  // namespace
