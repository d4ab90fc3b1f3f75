// The Chopper picked for a stage stands on its skids, which touch the
// ground, for as long as nobody gives it throttle, and the throttle lifts it
// to its hover height, the skids clear of the ground.
#include <gtest/gtest.h>


#include "core/PrefKeys.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/RigidBody.h"
#include "engine/motion/WheelCollider.h"
#include "engine/platform/TouchInput.h"
#include "engine/prefs/Prefs.h"
#include "tests/TestRuntime.h"
#include "tests/scenarios/FromTheSplash.h"
#include "vehicle/gameplay/ChopperController.h"

namespace {

using testing_support::start_scene;
using testing_support::TestRuntime;

constexpr int chopper_car_index = 8;

int skids_on_the_ground(TestRuntime& game) {
    int grounded = 0;
    for (const char* skid :
         {"/Chopper/LeftSkid/Front", "/Chopper/LeftSkid/Rear", "/Chopper/RightSkid/Front", "/Chopper/RightSkid/Rear"})
        grounded += game.component<engine::WheelCollider>(skid).is_grounded() ? 1 : 0;
    return grounded;
}

class ChopperTakeOff : public testing::TestWithParam<const char*> {};

TEST_P(ChopperTakeOff, RestsOnItsSkidsUntilTheThrottleLiftsIt) {
    TestRuntime game;
    game.runtime.prefs().set_int(keys::CarIndex, chopper_car_index);
    start_scene(game, GetParam());
    engine::SceneObject& chopper = *game.runtime.find_with_tag("Player");
    ASSERT_EQ(chopper.name(), "Chopper");
    auto& controller = *chopper.get_component<ChopperController>();
    auto& body = *chopper.get_component<engine::RigidBody>();

    game.run(1.0);
    const float parked = chopper.transform().position().y;
    game.run(3.0);
    EXPECT_FALSE(controller.airborne());
    EXPECT_EQ(skids_on_the_ground(game), 4);
    EXPECT_NEAR(chopper.transform().position().y, parked, 0.02f) << "settled";
    EXPECT_LT(body.velocity().length(), 0.05f);

    game.runtime.touch_input().set_axis(engine::InputAxis::vertical, 1.0f);
    // Short of the arena's first ramp.
    game.run(2.0);
    EXPECT_TRUE(controller.airborne());
    EXPECT_EQ(skids_on_the_ground(game), 0);
    EXPECT_GT(chopper.transform().position().y, parked + 1.0f) << "lifted from " << parked;
    EXPECT_TRUE(game.logged("error").empty()) << game.trace.text();
}

INSTANTIATE_TEST_SUITE_P(Stages, ChopperTakeOff, testing::Values("FreeRoam", "Arena"));

}  // namespace
