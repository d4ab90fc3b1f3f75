#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/MathUtil.h"
#include "engine/platform/TouchInput.h"
#include "tests/vehicle/VehicleHarness.h"
#include "vehicle/gameplay/VehicleAutopilot.h"
#include "vehicle/gameplay/VehicleController.h"

namespace vehicle_test {
namespace {

class Autopilot : public ::testing::TestWithParam<const char*> {};

// Given a lane three units to the right of where it stands, it moves over,
// straightens up and holds its cruising speed; switched off, it hands the
// vehicle back to the stick.
TEST_P(Autopilot, TakesTheLaneItIsGivenAtItsCruisingSpeed) {
    VehicleRig rig;
    rig.road(600.0f);
    engine::SceneObject& vehicle = rig.vehicle(GetParam(), {0.0f, 1.5f, 0.0f});
    auto& controller = *vehicle.get_component<VehicleController>();
    auto& autopilot = *vehicle.get_component<VehicleAutopilot>();
    autopilot.cruiseSpeed = 15.0f;
    autopilot.keep_lane({3.0f, 0.0f, 0.0f}, engine::Vec3::forward());
    rig.game.runtime.set_autopilot(true);
    rig.game.frames(50 * 15);
    EXPECT_NEAR(vehicle.transform().position().x, 3.0f, 0.3f);
    EXPECT_NEAR(engine::delta_angle(0.0f, vehicle.transform().euler_angles().y), 0.0f, 2.0f);
    EXPECT_NEAR(controller.forward_speed(), 15.0f, 0.5f);
    EXPECT_FALSE(autopilot.obstacle_distance()) << "nothing ahead";

    rig.game.runtime.set_autopilot(false);
    rig.game.runtime.touch_input().set_axis(engine::InputAxis::horizontal, -0.5f);
    rig.game.frames(2);
    EXPECT_EQ(controller.input().throttle, 0.0f);
    EXPECT_EQ(controller.input().steer, -0.5f);
    EXPECT_TRUE(rig.errors().empty()) << rig.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Vehicles, Autopilot, ::testing::Values("Rebel", "Monster", "Chopper"));

}  // namespace
}  // namespace vehicle_test
