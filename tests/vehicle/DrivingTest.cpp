#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/motion/RigidBody.h"
#include "engine/trace/Trace.h"
#include "tests/AllocationCounter.h"
#include "tests/vehicle/VehicleHarness.h"
#include "vehicle/gameplay/VehicleAutopilot.h"
#include "vehicle/gameplay/VehicleController.h"

namespace vehicle_test {
namespace {

struct DrivingCase {
    const char* vehicle;
    double design_time;  // seconds from rest to top speed
};

void PrintTo(const DrivingCase& row, std::ostream* out) { *out << row.vehicle; }

class Driving : public ::testing::TestWithParam<DrivingCase> {};

// Flat out down a long straight road with a wall across its far end: the
// autopilot asks for more than the top speed, so the controller's limit is
// what holds it, and the wall is what it must stop for.
TEST_P(Driving, ReachesTopSpeedInItsDesignTimeHoldsItAndStopsShortOfAWall) {
    constexpr float wall_z = 1400.0f;
    VehicleRig rig;
    rig.road(1600.0f);
    rig.box("Wall", {40.0f, 12.0f, 1.0f}, 0.0f, 12.0f, wall_z + 0.5f);
    engine::SceneObject& vehicle = rig.vehicle(GetParam().vehicle, {0.0f, 1.5f, 0.0f});
    auto& controller = *vehicle.get_component<VehicleController>();
    auto& autopilot = *vehicle.get_component<VehicleAutopilot>();
    auto& body = *vehicle.get_component<engine::RigidBody>();
    const float top = controller.topSpeed;
    autopilot.cruiseSpeed = 2.0f * top;

    rig.game.frames(50);  // settle on the springs, or lift off
    rig.game.runtime.set_autopilot(true);
    const double started = rig.game.runtime.time().time();
    std::optional<double> reached;
    float fastest = 0.0f;
    float widest = 0.0f;
    for (int frame = 0; frame < 50 * 90; ++frame) {
        rig.game.frames(1);
        const float speed = controller.forward_speed();
        fastest = std::max(fastest, speed);
        widest = std::max(widest, std::abs(vehicle.transform().position().x));
        if (!reached && speed >= 0.97f * top) reached = rig.game.runtime.time().time() - started;
        if (reached && body.velocity().length() < 0.01f) break;
    }
    ASSERT_TRUE(reached) << "fastest " << fastest << " of " << top;
    EXPECT_LE(*reached, GetParam().design_time);
    EXPECT_LE(fastest, 1.01f * top) << "the limit holds";
    EXPECT_LT(widest, 0.5f) << "keeps its lane";
    EXPECT_LT(body.velocity().length(), 0.01f) << "stops";
    const float gap = wall_z - vehicle.transform().position().z;
    EXPECT_GT(gap, 3.0f) << "short of the wall";
    EXPECT_LT(gap, 12.0f) << "not far short of it";
    rig.game.frames(100);
    EXPECT_NEAR(wall_z - vehicle.transform().position().z, gap, 0.02f) << "stays put";
    EXPECT_TRUE(rig.errors().empty()) << rig.errors().front();
}

INSTANTIATE_TEST_SUITE_P(PlayerVehicles, Driving,
                         ::testing::Values(DrivingCase{"Travis", 9.5}, DrivingCase{"Rebel", 11.5},
                                           DrivingCase{"PD", 11}, DrivingCase{"Sahin", 10}, DrivingCase{"Chief", 9.5},
                                           DrivingCase{"Iceberg", 9}, DrivingCase{"Monster", 11.5},
                                           DrivingCase{"Medic", 10}, DrivingCase{"Chopper", 7.5},
                                           DrivingCase{"Bull", 8.5}, DrivingCase{"Tiger", 9}),
                         [](const auto& info) { return std::string(info.param.vehicle); });

// The police car drives under the autopilot with its light bar flashing and
// brakes for a wall: a steady frame of it allocates nothing.
TEST(Driving, FramesOfADrivingVehicleAllocateNothing) {
    VehicleRig rig;
    rig.road(400.0f);
    rig.box("Wall", {40.0f, 12.0f, 1.0f}, 0.0f, 12.0f, 150.0f);
    engine::SceneObject& car = rig.vehicle("PD", {0.0f, 1.5f, 0.0f});
    rig.game.runtime.set_autopilot(true);
    rig.game.frames(50);
    // The game's own cost: with nobody listening, a trace event costs nothing.
    rig.game.runtime.trace().remove_writer(rig.game.trace);
    const std::int64_t before = testing_support::allocations_on_this_thread();
    rig.game.frames(50 * 8);
    EXPECT_EQ(testing_support::allocations_on_this_thread() - before, 0);
    EXPECT_TRUE(car.get_component<VehicleController>()->braking()) << "it came to the wall";
}

}  // namespace
}  // namespace vehicle_test
