// On both highways the chase camera stays on the line x = 0, and the
// player's car stays inside the middle 80 % of the screen in every lane, at
// rest and at speed, while it changes lanes and in the outermost ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/platform/TouchInput.h"
#include "engine/render/Camera.h"
#include "tests/TestRuntime.h"
#include "tests/scenarios/FromTheSplash.h"

namespace {

using testing_support::start_scene;
using testing_support::TestRuntime;

// How far from the middle of the screen (0.5 is its edge) the corners of
// the car's body (1.7 wide, 3.8 long, 0.9 high, and some room) come through
// the main camera.
float farthest_from_the_middle(TestRuntime& game) {
    const engine::Camera& camera = *engine::Camera::main(game.runtime);
    const engine::Transform& car = game.runtime.find_with_tag("Player")->transform();
    float farthest = 0.0f;
    for (const float side : {-1.0f, 1.0f})
        for (const float end : {-1.0f, 1.0f})
            for (const float up : {0.0f, 1.2f}) {
                const engine::Vec3 corner =
                    car.position() + car.right() * (0.9f * side) + car.forward() * (1.9f * end) + engine::Vec3{0, up, 0};
                const engine::Vec3 seen = camera.world_to_viewport_point(corner);
                EXPECT_GT(seen.z, 0.0f) << "in front of the camera";
                farthest = std::max({farthest, std::abs(seen.x - 0.5f), std::abs(seen.y - 0.5f)});
            }
    return farthest;
}

TEST(HighwayCamera, ThePlayersCarStaysInTheMiddleEightyPerCentOfTheScreenInEveryLane) {
    for (const char* scene : {"Town_Highway", "Town_Highway_Night"}) {
        SCOPED_TRACE(scene);
        TestRuntime game;
        start_scene(game, scene);
        engine::TouchInput& touch = game.runtime.touch_input();
        engine::SceneObject& car = *game.runtime.find_with_tag("Player");
        float farthest = farthest_from_the_middle(game);
        float widest_lane = 0.0f;
        const auto drive = [&](float steer, double seconds) {
            touch.set_axis(engine::InputAxis::horizontal, steer);
            for (long frame = std::lround(seconds * 50); frame > 0; --frame) {
                game.frames(1);
                farthest = std::max(farthest, farthest_from_the_middle(game));
                widest_lane = std::max(widest_lane, std::abs(car.transform().position().x));
                EXPECT_EQ(engine::Camera::main(game.runtime)->transform().position().x, 0.0f);
            }
        };
        touch.set_axis(engine::InputAxis::vertical, 1.0f);
        drive(0.0f, 3.0);
        // Into each lane at speed, and a change of lane out of it and back.
        for (const float lane : {-8.0f, -4.0f, 0.0f, 4.0f, 8.0f}) {
            engine::Vec3 at = car.transform().position();
            at.x = lane;
            car.transform().set_position(at);
            drive(0.0f, 1.0);
            const float towards_the_middle = lane > 0.0f ? -1.0f : 1.0f;
            drive(0.2f * towards_the_middle, 0.3);
            drive(-0.2f * towards_the_middle, 0.3);
            drive(0.0f, 0.6);
        }
        EXPECT_GT(widest_lane, 7.0f) << "the car reached an outer lane";
        EXPECT_TRUE(game.trace.events("vehicle.reset").empty()) << "it stayed on the road";
        EXPECT_LE(farthest, 0.4f);
    }
}

}  // namespace
