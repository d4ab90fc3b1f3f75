/*
 * Checks how a single traffic car drives, brakes, crashes and recovers. CarOnRoad spawns one car
 * without a pool, and the first frame lets it start up, so settings read at start have to be
 * written before that frame and driving values after it. From then on the tests move the vehicle,
 * an obstacle or the car itself, run a few frames and read the result from the wheels, lights and
 * body. The last test uses the full traffic pool, because a jump needs a second traffic car.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/motion/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/TrailRenderer.h"
#include "tests/vehicle/gameplay/HighwayScene.h"
#include "vehicle/gameplay/TrafficCarController.h"

namespace highway_test {
namespace {

// The scene is declared before car because car is a reference to an object spawned into that
// scene, and members are built in the order of their declaration.
struct CarOnRoad {
    explicit CarOnRoad(const engine::Vec3& at = {0.0f, 0.9f, 50.0f}) : car(scene.spawn_car(at)) {}

    TrafficCarController& controller() { return *car.get_component<TrafficCarController>(); }
    engine::RigidBody& body() { return *car.get_component<engine::RigidBody>(); }
    // True when every wheel brakes with no motor, false when every wheel drives; fails on a mix.
    bool braking() {
        // A wheel counts as braking or driving only if both torques match exactly. A mix of the
        // two sorts reports false, but where a wheel fits neither the check inside the loop also
        // fails the test.
        const auto& wheels = controller().wc;
        EXPECT_EQ(wheels.size(), 4u);
        int braked = 0;
        for (const auto& wheel : wheels) {
            const bool brakes = wheel->motor_torque() == 0.0f && wheel->brake_torque() == controller().brake;
            const bool drives = wheel->motor_torque() == controller().engineTorque && wheel->brake_torque() == 0.0f;
            EXPECT_TRUE(brakes || drives);
            braked += brakes ? 1 : 0;
        }
        return braked == 4;
    }
    engine::Light& light(const std::string& path) {
        return *scene.run.object("/Car/" + path).get_component<engine::Light>();
    }
    // Brings the vehicle up from behind in two moves, to 4.5 units and then to 3, with a frame in
    // between so that the physics sees the approach. The car's z is read again for the second move
    // because the car may have rolled on.
    void crash_into_player() {
        scene.move_player_z(car.transform().position().z - 4.5f);
        scene.frames(1);
        scene.move_player_z(car.transform().position().z - 3.0f);
        scene.frames(2);
    }

    HighwayScene scene;
    engine::SceneObject& car;
};

TEST(TrafficCarController, BrakesForAnObstacleWithinTheTenUnitRayOnly) {
    struct Case {
        float gap;
        bool brakes;
    };
    for (const Case c : {Case{9.9f, true}, Case{10.1f, false}}) {
        HighwayScene scene;
        // The obstacle's near face at the gap ahead of the car's position at z = 50.
        scene.run.object("/Obstacle").transform().set_position({0.0f, 0.9f, 50.0f + c.gap + 0.5f});
        scene.frames(1);
        engine::SceneObject& car = scene.spawn_car({0.0f, 0.9f, 50.0f});
        scene.frames(1);
        auto& controller = *car.get_component<TrafficCarController>();
        // With control on and the speed under the limit, the obstacle is the only reason left for
        // the car to brake.
        ASSERT_TRUE(controller.canControl);
        ASSERT_LT(controller.speed, controller.maximumSpeed);
        for (const auto& wheel : controller.wc) {
            EXPECT_EQ(wheel->motor_torque(), c.brakes ? 0.0f : controller.engineTorque) << c.gap;
            EXPECT_EQ(wheel->brake_torque(), c.brakes ? controller.brake : 0.0f) << c.gap;
        }
    }
}

TEST(TrafficCarController, TheSpeedLimitIsAnOnOffGovernorThatBrakesAtTheLimit) {
    struct Case {
        float limit;
        bool brakes;
    };
    // A body moving at 10 units per second reads as speed 30, so a limit of 30 is already reached
    // and brakes, while 30.001 is just out of reach and the car still drives.
    for (const Case c : {Case{30.0f, true}, Case{30.001f, false}, Case{29.0f, true}}) {
        CarOnRoad road;
        road.scene.frames(1);
        road.controller().maximumSpeed = c.limit;
        // Set after the first frame so that it replaces the speed from the start push.
        road.body().set_velocity({0.0f, 0.0f, 10.0f});
        road.scene.frames(1);
        EXPECT_FLOAT_EQ(road.controller().speed, 30.0f);
        EXPECT_EQ(road.braking(), c.brakes) << "limit " << c.limit;
    }
}

TEST(TrafficCarController, StartFindsThePlayerWheelsAndLightsAndPushesForward) {
    CarOnRoad road;
    road.scene.frames(1);
    TrafficCarController& c = road.controller();
    EXPECT_EQ(c.player.get(), &road.scene.player());
    EXPECT_EQ(c.wc.size(), 4u);
    EXPECT_EQ(c.brakeLights.size(), 1u);
    EXPECT_EQ(c.signalLights.size(), 2u);
    // The car remembers the height at which it was spawned; the reset after a crash puts it back
    // there.
    EXPECT_FLOAT_EQ(c.defY, 0.9f);
    EXPECT_FLOAT_EQ(c.defMaximumSpeed, 50.0f);
    EXPECT_EQ(road.body().center_of_mass(), (engine::Vec3{0.0f, -0.3f, 0.0f}));
    // The bound sits a little under 5 to allow for what the wheels and the physics take off in the
    // same frame.
    EXPECT_GT(road.body().velocity().z, 4.5f) << "the start push of 5 per second";
}

TEST(TrafficCarController, NightModeLightsTheBrakeLightsWithTrailsDayTurnsTheTrailsOff) {
    for (const bool night : {true, false}) {
        CarOnRoad road;
        // Written before the first frame, because the lights and trails are set up when the car
        // starts.
        road.controller().nightMode = night;
        road.scene.frames(1);
        engine::Light& brake = road.light("Tail/Brake Light");
        EXPECT_FLOAT_EQ(brake.intensity(), night ? 0.35f : 0.5f);
        EXPECT_TRUE(brake.enabled());
        EXPECT_EQ(brake.object().get_component<engine::TrailRenderer>()->enabled(), night);
    }
}

TEST(TrafficCarController, OnlyThePlayerCrashesIt) {
    for (const bool player : {true, false}) {
        CarOnRoad road;
        // Without the tag the same body makes the same contact, so the tag alone decides whether
        // it counts as a crash.
        if (!player) road.scene.player().set_tag("Untagged");
        road.scene.frames(1);
        road.crash_into_player();
        TrafficCarController& c = road.controller();
        EXPECT_EQ(c.canControl, !player);
        EXPECT_EQ(c.crashed, player);
        if (player) {
            // While it drives, the car is held by its constraints; a crash frees them all so that
            // it can be thrown about, and its wheels lock.
            EXPECT_EQ(road.body().constraints(), engine::Constraints::none);
            EXPECT_TRUE(road.braking());
        }
    }
}

TEST(TrafficCarController, ACrashedCarResetsOnceMoreThan20AheadOfThePlayer) {
    struct Case {
        float player_z;
        bool resets;
    };
    // The car is put at z = 50. A vehicle at 30 is exactly 20 behind it and nothing happens; at
    // 29.999 the gap is just over 20 and the car resets.
    for (const Case c : {Case{30.0f, false}, Case{29.999f, true}}) {
        CarOnRoad road;
        road.scene.frames(1);
        road.crash_into_player();
        ASSERT_TRUE(road.controller().crashed);
        // Lifts and tilts the car as a crash might, so that the return to height 0.9 and no
        // rotation can be seen. Clearing the velocity keeps it close to z = 50 for the distance
        // check.
        road.body().set_pose({0.0f, 1.5f, 50.0f}, engine::Quat::from_euler({0.0f, 0.0f, 40.0f}),
                             engine::Velocity::clear);
        road.scene.move_player_z(c.player_z);
        road.scene.frames(1);
        TrafficCarController& car = road.controller();
        EXPECT_EQ(car.canControl, c.resets) << c.player_z;
        EXPECT_EQ(car.crashed, !c.resets);
        if (c.resets) {
            EXPECT_NEAR(road.car.transform().position().y, 0.9f, 0.01f);
            EXPECT_TRUE(engine::is_near(road.car.transform().rotation(), engine::Quat::identity(), 1e-3f));
            for (const auto& wheel : car.wc) EXPECT_EQ(wheel->brake_torque(), 0.0f) << "until its next step";
        }
    }
}

TEST(TrafficCarController, ACrashedCarBlinksItsSignalLightsEveryHalfSecond) {
    CarOnRoad road;
    road.scene.frames(1);
    EXPECT_EQ(road.light("Head/Signal Light").intensity(), 0.0f);
    road.crash_into_player();
    // Fifty frames of 0.02 seconds are one second, enough for the blinking to get going.
    road.scene.frames(50);
    const engine::Time& time = road.scene.run.runtime.time();
    // Steps on until the fixed time is close to the given part of a second. Steps of 0.02 reach
    // 0.48 and 0.98 exactly, apart from rounding, so the 0.005 window is hit once per second and
    // the loop ends.
    auto run_to_fraction = [&](double fraction) {
        while (std::abs(std::fmod(time.fixed_time(), 1.0) - fraction) > 0.005) road.scene.frames(1);
    };
    // The intensity glides towards its target, so it is read near the end of each half-second. Two
    // rounds show that the blinking repeats.
    for (int blink = 0; blink < 2; ++blink) {
        run_to_fraction(0.48);
        EXPECT_GT(road.light("Head/Signal Light").intensity(), 2.9f) << "towards 3 in the even half-second";
        run_to_fraction(0.98);
        EXPECT_LT(road.light("Tail/Signal Light").intensity(), 0.1f) << "towards 0 in the odd one";
    }
}

TEST(TrafficCarController, TheSpeedLimitIsRedrawnWithinTenOfTheConfiguredEveryFiveSecondsOfGameTime) {
    CarOnRoad road;
    engine::Time& time = road.scene.run.runtime.time();
    // At 1.2 a frame of 0.02 seconds advances game time by 0.024, which tells a timer on game time
    // from one on real time.
    time.set_time_scale(1.2f);
    road.scene.frames(1);
    const double started = time.time();
    std::vector<double> changes;
    float limit = road.controller().maximumSpeed;
    // 15.5 seconds take in the changes due at 5, 10 and 15 and stop well short of the one at 20.
    while (time.time() < started + 15.5) {
        road.scene.frames(1);
        const float now = road.controller().maximumSpeed;
        // A change is noticed only by a different value; a new draw equal to the old limit would
        // go unseen, which the fixed seed keeps from varying between runs.
        if (now == limit) continue;
        EXPECT_GE(now, 40.0f);
        EXPECT_LE(now, 60.0f);
        changes.push_back(time.time() - started);
        limit = now;
    }
    ASSERT_EQ(changes.size(), 3u);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const double due = 5.0 * static_cast<double>(i + 1);
        EXPECT_GE(changes[i], due - 1e-6);
        EXPECT_LT(changes[i], due + 0.024) << "in the first frame of game time past it (0.024 s at 1.2)";
    }
}

TEST(TrafficCarController, ACarOverlappingAnotherTrafficCarJumpsAheadButNotForOtherColliders) {
    HighwayScene scene;
    scene.start_traffic();
    // Parks the whole pool in the left lane, 10 units apart, so that only the cars set below
    // overlap something.
    for (std::size_t i = 0; i < 12; ++i) scene.car(i).transform().set_position({-4.0f, 0.9f, 300.0f + 10.0f * i});
    scene.car(0).transform().set_position({0.0f, 0.9f, 200.0f});
    scene.car(1).transform().set_position({0.0f, 0.9f, 201.0f});
    scene.car(2).transform().set_position({4.0f, 0.9f, 250.0f});
    // Overlaps the third car with a collider that belongs to no traffic car, which must not make
    // it jump.
    scene.run.object("/Obstacle").transform().set_position({4.0f, 1.9f, 250.0f});
    scene.frames(4);
    const float gap = std::abs(scene.car(0).transform().position().z - scene.car(1).transform().position().z);
    // The shortest jump takes the first car from 200 to 250, 49 away from the other at 201; 45
    // leaves room for what both drive in four frames.
    EXPECT_GE(gap, 45.0f) << "at least one of the two jumped 50 or more";
    EXPECT_LT(std::abs(scene.car(2).transform().position().z - 250.0f), 5.0f) << "a wall is no traffic car";
}

}  // namespace
}  // namespace highway_test
