// A vehicle never falls for ever: steered off the highway (which takes the
// steering a while), thrown off it by a crash, driven out of free roam or
// below the arena's floor, it is back on the road within a second of being
// lost, upright and at rest, and the trace says so.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/PrefKeys.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/RigidBody.h"
#include "engine/platform/TouchInput.h"
#include "engine/prefs/Prefs.h"
#include "tests/TestRuntime.h"
#include "tests/scenarios/FromTheSplash.h"

namespace {

using testing_support::start_scene;
using testing_support::TestRuntime;

// Each row of a table gets its own runtime, drives two seconds at full throttle, notes where the
// vehicle stands and then loses it through the row's own function. From there the test steps frame
// by frame until the trace holds a reset event or the row's time is up, and checks the event, the
// place and the motion of the vehicle. The lookup by tag is dereferenced at once, so the scene
// must have been started first.
engine::SceneObject& vehicle_of(TestRuntime& game) { return *game.runtime.find_with_tag("Player"); }

TEST(VehicleRecovery, ALostVehicleIsBackOnTheRoadWithinASecondUprightAndAtRest) {
    struct Case {
        const char* name;
        const char* scene;
        int car;  // CarIndex
        // What loses the vehicle, after two seconds at full throttle.
        std::function<void(TestRuntime&, engine::SceneObject&)> lose;
        const char* reason;
        std::function<bool(const engine::Vec3&)> back_on_the_road;
        double within;  // seconds from the loss to the reset
    };
    // Accepts x at multiples of 4 from -8 to 8: -4.005 leaves 0.005 and passes, 6 leaves 2 and
    // fails, 12 leaves 0 but is out of range.
    const auto on_a_lane = [](const engine::Vec3& at) {
        return std::abs(std::fmod(std::abs(at.x), 4.0f)) < 0.01f && std::abs(at.x) <= 8.0f;
    };
    // Only turns the stick and leaves it there; the vehicle must still drive off by itself, so
    // this row's limit of 3 seconds covers that drive too.
    const auto steer_off = [](TestRuntime& game, engine::SceneObject&) {
        game.runtime.touch_input().set_axis(engine::InputAxis::horizontal, 1.0f);
    };
    const auto thrown = [](TestRuntime&, engine::SceneObject& vehicle) {
        engine::RigidBody& body = *vehicle.get_component<engine::RigidBody>();
        body.set_velocity({18.0f, 9.0f, 20.0f});
        body.set_angular_velocity({4.0f, 2.0f, 6.0f});
    };
    // The offset is captured by value, because the returned function runs long after this call's
    // parameter is gone.
    const auto put = [](engine::Vec3 offset) {
        return [offset](TestRuntime&, engine::SceneObject& vehicle) {
            vehicle.transform().set_position(vehicle.transform().position() + offset);
        };
    };
    const auto anywhere = [](const engine::Vec3&) { return true; };
    for (const Case& c : {
             Case{"steered off the highway", "Town_Highway", 0, steer_off, "left", on_a_lane, 3.0},
             Case{"PD thrown off the night highway", "Town_Highway_Night", 2, thrown, "left", on_a_lane, 1.0},
             Case{"Tiger thrown off the highway", "Town_Highway", 10, thrown, "left", on_a_lane, 1.0},
             Case{"driven out of free roam", "FreeRoam", 0, put({0, 0, 520}), "left", anywhere, 0.1},
             Case{"below the arena's floor", "Arena", 0, put({0, -10, 0}), "fell", anywhere, 0.1},
         }) {
        SCOPED_TRACE(c.name);
        TestRuntime game;
        game.runtime.prefs().set_int(keys::CarIndex, c.car);
        start_scene(game, c.scene);
        engine::SceneObject& vehicle = vehicle_of(game);
        game.runtime.touch_input().set_axis(engine::InputAxis::vertical, 1.0f);
        game.run(2.0);
        const engine::Vec3 safe = vehicle.transform().position();
        c.lose(game, vehicle);
        const double lost_at = game.runtime.time().unscaled_time();
        // Stepping single frames lets the checks below see the vehicle in the frame of its reset.
        // On a timeout the loop just ends, and the count of resets then fails with 0.
        while (game.trace.events("vehicle.reset").empty() && game.runtime.time().unscaled_time() < lost_at + c.within)
            game.frames(1);
        const std::vector<std::string> resets = game.trace.events("vehicle.reset");
        ASSERT_EQ(resets.size(), 1u) << game.trace.text();
        EXPECT_NE(resets[0].find(std::string(R"("reason":")") + c.reason + "\""), std::string::npos) << resets[0];
        const engine::Vec3 at = vehicle.transform().position();
        EXPECT_TRUE(c.back_on_the_road(at)) << at.x << ", " << at.y << ", " << at.z;
        EXPECT_GT(at.y, 0.0f);
        // Measured from where the vehicle stood before the loss: the row that moves it 520 along z
        // passes only if the reset brings it back.
        EXPECT_LT(std::abs(at.z - safe.z), 40.0f) << "at its last safe distance";
        // An up vector with y above 0.999 allows a tilt of about 2.5 degrees.
        EXPECT_GT(vehicle.transform().up().y, 0.999f) << "upright";
        EXPECT_LT(vehicle.get_component<engine::RigidBody>()->angular_velocity().length(), 1e-3f) << "at rest";
        // Only sideways speed is checked here, since the throttle is still held.
        EXPECT_LT(std::abs(vehicle.get_component<engine::RigidBody>()->velocity().x), 1e-3f);
        EXPECT_TRUE(game.logged("error").empty()) << game.trace.text();
    }
}

}  // namespace
