/*
 * Puts vehicle templates in a VehicleRig, works them through touch axes and messages, and reads
 * back wheel torques, steering angles, lights and motion. The rig runs 50 frames a second, so
 * frame counts stand for time: 150 frames are 3 s. An axis keeps its value until it is set again,
 * so a test sets it once and then runs frames for the controller to respond. The car tests share a
 * fixture that starts with the car settled on a road, while the showroom and chopper tests build
 * their own rigs.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/motion/RigidBody.h"
#include "engine/motion/WheelCollider.h"
#include "engine/platform/TouchInput.h"
#include "engine/render/Light.h"
#include "tests/vehicle/VehicleHarness.h"
#include "vehicle/gameplay/ChopperController.h"
#include "vehicle/gameplay/VehicleController.h"

namespace vehicle_test {
namespace {

using engine::InputAxis;

// A rear-driven car on the road, driven by the stick.
struct OnTheRoad {
    // The members are initialised before this body runs, so the car is already in the world when
    // the road is laid under it. No frame passes in between, so it cannot fall first. The 50
    // frames then give it one second to settle.
    OnTheRoad() {
        rig.road(400.0f);
        rig.game.frames(50);
    }
    void stick(InputAxis axis, float value) { rig.game.runtime.touch_input().set_axis(axis, value); }
    float tail_light() { return rig.game.component<engine::Light>("/Rebel/Lights/Left/Tail light").intensity(); }

    // Must stay declared ahead of the two references: members are initialised in declaration
    // order, and car is made from rig, controller from car.
    VehicleRig rig;
    engine::SceneObject& car = rig.vehicle("Rebel", {0.0f, 1.0f, 0.0f});
    VehicleController& controller = *car.get_component<VehicleController>();
};

TEST(VehicleController, TheStickDrivesBrakesAgainstTheRollAndReversesFromRest) {
    OnTheRoad road;
    VehicleController& c = road.controller;
    road.stick(InputAxis::vertical, 1.0f);
    road.rig.game.frames(150);
    EXPECT_GT(c.forward_speed(), 8.0f);
    EXPECT_GT(c.rearWheels[0]->motor_torque(), 0.0f);
    EXPECT_EQ(c.frontWheels[0]->motor_torque(), 0.0f) << "rear-wheel drive";
    EXPECT_EQ(road.tail_light(), 0.0f);

    // The car is still rolling forward at more than 8, so pulling back has to brake first and not
    // drive the wheels backwards.
    road.stick(InputAxis::vertical, -1.0f);
    road.rig.game.frames(2);
    EXPECT_TRUE(c.braking());
    EXPECT_EQ(c.rearWheels[0]->motor_torque(), 0.0f);
    EXPECT_EQ(c.frontWheels[0]->brake_torque(), c.brakeTorque);
    EXPECT_EQ(road.tail_light(), c.brakeLightIntensity);

    // Keeps the lowest signed speed, which is the fastest reversing once the car rolls backwards.
    // With a reverseSpeed of 10, say, the run must end below -9 and never have passed -10.1.
    float slowest = c.forward_speed();
    for (int frame = 0; frame < 50 * 12; ++frame) {
        road.rig.game.frames(1);
        slowest = std::min(slowest, c.forward_speed());
    }
    EXPECT_FALSE(c.braking()) << "reversing";
    EXPECT_LT(c.forward_speed(), -0.9f * c.reverseSpeed);
    EXPECT_GT(slowest, -1.01f * c.reverseSpeed);
    EXPECT_EQ(road.tail_light(), 0.0f);
}

TEST(VehicleController, WithTheEngineOffItHasNoPowerButStillBrakes) {
    OnTheRoad road;
    VehicleController& c = road.controller;
    road.stick(InputAxis::vertical, 1.0f);
    road.rig.game.frames(100);
    c.set_engine_running(false);
    const float speed = c.forward_speed();
    road.rig.game.frames(50);
    // The stick is still fully forward, so the missing torque is due to the engine and not to a
    // released stick.
    EXPECT_EQ(c.rearWheels[0]->motor_torque(), 0.0f);
    EXPECT_LT(c.forward_speed(), speed);
    road.stick(InputAxis::vertical, -1.0f);
    road.rig.game.frames(2);
    EXPECT_TRUE(c.braking());
    EXPECT_EQ(c.rearWheels[0]->brake_torque(), c.brakeTorque);
}

struct SteeringCase {
    const char* what;
    // Sent in this order before any axis is set, so the last one decides the scheme.
    std::vector<const char*> messages;
    float horizontal, tilt;
    float steer;  // the share of the lock the front wheels turn to
};

void PrintTo(const SteeringCase& row, std::ostream* out) { *out << row.what; }

class Steering : public ::testing::TestWithParam<SteeringCase> {};

TEST_P(Steering, FollowsTheStickOrTheTiltAsTheSchemeSays) {
    OnTheRoad road;
    for (const char* message : GetParam().messages) road.car.send_message(message);
    road.stick(InputAxis::horizontal, GetParam().horizontal);
    road.stick(InputAxis::tilt, GetParam().tilt);
    // Half a second for the wheels to turn. The vertical axis is never touched, so the car stands
    // still and the full maxSteerAngle applies.
    road.rig.game.frames(25);
    EXPECT_NEAR(road.controller.frontWheels[1]->steer_angle(), GetParam().steer * road.controller.maxSteerAngle, 0.5f);
}

// Stick and tilt always differ, so reading the wrong one fails. In TiltOnceChosen the stick says 1
// and the tilt -0.5: the wheels must turn to -0.5 of the lock, not to all of it.
INSTANTIATE_TEST_SUITE_P(
    Schemes, Steering,
    ::testing::Values(SteeringCase{"KeypadByDefault", {}, 1.0f, -1.0f, 1.0f},
                      SteeringCase{"TiltOnceChosen", {"EnableAccelerometer"}, 1.0f, -0.5f, -0.5f},
                      SteeringCase{"KeypadAgain", {"EnableAccelerometer", "DisableAccelerometer"}, -1.0f, 1.0f, -1.0f}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(VehicleController, TheSteeringLockNarrowsWithSpeed) {
    OnTheRoad road;
    VehicleController& c = road.controller;
    road.stick(InputAxis::vertical, 1.0f);
    road.rig.game.frames(50 * 8);
    const float speed = c.forward_speed();
    // Stops the test here if the car is too slow, since the lock would then have narrowed too
    // little for the checks below to mean anything.
    ASSERT_GT(speed, 0.6f * c.topSpeed);
    road.stick(InputAxis::horizontal, 1.0f);
    road.rig.game.frames(10);
    // Uses the speed after the turn has begun, not the one measured before it. With made-up locks
    // of 30 at rest and 6 at top speed, three quarters of top speed gives 12.
    const float lock = engine::lerp(c.maxSteerAngle, c.highSpeedSteerAngle, c.forward_speed() / c.topSpeed);
    EXPECT_NEAR(c.frontWheels[0]->steer_angle(), lock, 1.0f);
    // Without this, two equal steering limits would satisfy the check above with no narrowing at
    // all.
    EXPECT_LT(c.frontWheels[0]->steer_angle(), 0.6f * c.maxSteerAngle);
}

TEST(VehicleController, NightModeLightsTheTailLights) {
    OnTheRoad road;
    EXPECT_EQ(road.tail_light(), 0.0f);
    road.car.send_message("EnableNightMode");
    road.rig.game.frames(2);
    EXPECT_EQ(road.tail_light(), road.controller.tailLightIntensity);
}

class Showroom : public ::testing::TestWithParam<const char*> {};

// On the stand, with no floor under it: nothing the player or the autopilot
// does moves it.
TEST_P(Showroom, DisableControllerHoldsTheVehicleStill) {
    VehicleRig rig;
    engine::SceneObject& vehicle = rig.vehicle(GetParam(), {3.0f, 2.0f, 1.0f});
    // Sent before the first frame, so the vehicle has had no time to fall from where it was
    // placed.
    vehicle.send_message("DisableController");
    rig.game.runtime.touch_input().set_axis(InputAxis::vertical, 1.0f);
    rig.game.runtime.touch_input().set_axis(InputAxis::horizontal, 1.0f);
    rig.game.runtime.set_autopilot(true);
    rig.game.frames(100);
    EXPECT_TRUE(engine::is_near(vehicle.transform().position(), {3.0f, 2.0f, 1.0f})) << vehicle.transform().position();
    auto& controller = *vehicle.get_component<VehicleController>();
    EXPECT_FALSE(controller.controllable());
    for (const auto& wheel : controller.rearWheels) EXPECT_EQ(wheel->motor_torque(), 0.0f);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(rig.errors().empty()) << rig.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Vehicles, Showroom, ::testing::Values("Tiger", "Chopper"));

TEST(ChopperController, OnceLiftedHoversAtItsHeightWithItsSkidsBraked) {
    VehicleRig rig;
    rig.road(200.0f);
    engine::SceneObject& chopper = rig.vehicle("Chopper", {0.0f, 1.6f, 0.0f});
    rig.game.frames(50);
    rig.game.runtime.touch_input().set_axis(InputAxis::vertical, 1.0f);
    rig.game.frames(1);
    // One frame of stick has to be enough to lift it. The 4 s after the release are for reaching
    // hoverHeight and for the motion to die away.
    rig.game.runtime.touch_input().set_axis(InputAxis::vertical, 0.0f);
    rig.game.frames(50 * 4);
    auto& controller = *chopper.get_component<ChopperController>();
    EXPECT_NEAR(chopper.transform().position().y, controller.hoverHeight, 0.05f);
    EXPECT_NEAR(chopper.get_component<engine::RigidBody>()->velocity().length(), 0.0f, 0.05f);
    // Takes a front wheel from one skid and a rear wheel from the other. Neither may touch the
    // road, so the height comes from hovering and not from standing on the wheels.
    for (const char* skid : {"/Chopper/LeftSkid/Front", "/Chopper/RightSkid/Rear"}) {
        auto& wheel = rig.game.component<engine::WheelCollider>(skid);
        EXPECT_EQ(wheel.brake_torque(), 100.0f) << skid;
        EXPECT_FALSE(wheel.is_grounded()) << skid;
    }
}

}  // namespace
}  // namespace vehicle_test
