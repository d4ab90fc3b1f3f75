// The steering scheme stored in the settings decides, in every gameplay
// scene, whether the vehicle steers by the device's tilt or by the stick.
#include <gtest/gtest.h>

#include <string>

#include "core/PrefKeys.h"
#include "engine/platform/TouchInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/SceneManager.h"
#include "tests/TestRuntime.h"
#include "vehicle/gameplay/VehicleController.h"

namespace {

using testing_support::TestRuntime;

// How far the vehicle steers after half a second of `axis` held at 0.8.
float steer_by(TestRuntime& game, engine::InputAxis axis) {
    engine::TouchInput& touch = game.runtime.touch_input();
    touch.set_axis(engine::InputAxis::tilt, 0.0f);
    touch.set_axis(engine::InputAxis::horizontal, 0.0f);
    touch.set_axis(axis, 0.8f);
    game.frames(30);
    const float steer = game.runtime.find_object_of_type<VehicleController>()->input().steer;
    touch.set_axis(axis, 0.0f);
    game.frames(30);
    return steer;
}

TEST(SteeringScheme, TiltSteersOnlyWhereTheStoredSchemeIsTiltAndTheStickOtherwise) {
    for (const char* scene : {"Arena", "FreeRoam", "Town_Highway", "Town_Highway_Night"}) {
        for (const int scheme : {0, 1, 7}) {
            SCOPED_TRACE(std::string(scene) + " with ControllerType " + std::to_string(scheme));
            TestRuntime game;
            game.runtime.prefs().set_int(keys::ControllerType, scheme);
            game.open(scene);
            ASSERT_EQ(game.runtime.scenes().current_name(), scene);
            game.frames(30);
            const bool tilt = scheme == 1;
            EXPECT_EQ(steer_by(game, engine::InputAxis::tilt) > 0.5f, tilt);
            EXPECT_EQ(steer_by(game, engine::InputAxis::horizontal) > 0.5f, !tilt);
        }
    }
}

}  // namespace
