// The orbit camera: the slider's zoom, the pinch for one frame, the pitch
// limits, the unlimited yaw, and a camera never enabled.
#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "engine/platform/TouchInput.h"
#include "engine/ui/Slider.h"
#include "tests/vehicle/gameplay/GameplayHarness.h"
#include "vehicle/gameplay/CamOrbit.h"

namespace {

struct Orbit : ::testing::Test {
    // One frame with `axis` held at `value`.
    void hold(engine::InputAxis axis, float value) {
        // The axis is put back to 0 after the frame, so the next frame sees no input and only
        // lasting effects remain.
        game.runtime.touch_input().set_axis(axis, value);
        game.frames(1);
        game.runtime.touch_input().set_axis(axis, 0.0f);
    }
    float distance_to_target() {
        return engine::distance(game.object("/OrbitCamera").transform().position(),
                                game.object("/Viewpoint").transform().position());
    }

    // The order of these members is the set-up: the comma expression opens the scene while
    // `started` is initialised, and the two lookups after it need the scene's objects.
    gameplay_test::GameplayRuntime game;
    bool started = (game.open("Orbit"), true);
    CamOrbit& orbit = game.component<CamOrbit>("/OrbitCamera");
    engine::Slider& zoom = game.component<engine::Slider>("/Canvas/Zoom");
};

// A tilt of -10 can also be written as 350, which a clamp to the range -20 to 80 would turn into
// 80. The yaw of 30 and the distance of 20 are what the later tests start from.
TEST_F(Orbit, StartsFromItsOwnSignedPitchAndYawAtTheSliderDistance) {
    EXPECT_NEAR(orbit.m_orbitY, -10.0f, 1e-3f) << "a camera tilted upwards is not clamped to the top limit";
    EXPECT_NEAR(orbit.m_orbitX, 30.0f, 1e-3f);
    EXPECT_NEAR(distance_to_target(), 20.0f, 1e-3f);
}

TEST_F(Orbit, TheSliderSetsTheDistanceWithinItsLimits) {
    // 60 is cut to the upper limit of 50, 3 is raised to the lower limit of 5, and 30 passes
    // unchanged. Both the setting and the camera's real place are checked.
    for (const auto& [slider, distance] : {std::pair{60.0f, 50.0f}, std::pair{3.0f, 5.0f}, std::pair{30.0f, 30.0f}}) {
        zoom.set_value(slider);
        game.frames(1);
        EXPECT_FLOAT_EQ(orbit.orbitSettings.distance, distance) << "slider " << slider;
        EXPECT_NEAR(distance_to_target(), distance, 1e-3f) << "slider " << slider;
    }
}

TEST_F(Orbit, APinchZoomsForItsFrameOnly) {
    // One unit of scroll takes the distance from 20 to 10. The slider itself doesn't move, so its
    // 20 returns on the next frame.
    hold(engine::InputAxis::mouse_scroll_wheel, 1.0f);
    EXPECT_NEAR(distance_to_target(), 10.0f, 1e-3f);
    game.frames(1);
    EXPECT_NEAR(distance_to_target(), 20.0f, 1e-3f) << "the slider's value is written back";
}

TEST_F(Orbit, PitchStaysWithinItsLimitsAndYawAccumulates) {
    // A negative value raises the pitch. Both pushes are far larger than the range, so each ends
    // exactly on a limit.
    hold(engine::InputAxis::mouse_y, -100.0f);
    EXPECT_FLOAT_EQ(orbit.m_orbitY, 80.0f);
    hold(engine::InputAxis::mouse_y, 100.0f);
    EXPECT_FLOAT_EQ(orbit.m_orbitY, -20.0f);
    // Each frame adds 500 degrees: 30 + 3 x 500 = 1530, which is four full turns and 90.
    for (int i = 0; i < 3; ++i) hold(engine::InputAxis::mouse_x, 100.0f);
    EXPECT_FLOAT_EQ(orbit.m_orbitX, 1530.0f);
    const engine::Vec3 euler = game.object("/OrbitCamera").transform().euler_angles();
    EXPECT_NEAR(euler.y, 90.0f, 1e-2f) << "1530 degrees of yaw";
    EXPECT_NEAR(engine::delta_angle(0.0f, euler.x), -20.0f, 1e-2f);
    EXPECT_NEAR(distance_to_target(), 20.0f, 1e-3f);
}

TEST_F(Orbit, WithoutATargetNothingMoves) {
    orbit.target.reset();
    auto& camera = game.object("/OrbitCamera").transform();
    const engine::Vec3 before = camera.position();
    hold(engine::InputAxis::mouse_x, 10.0f);
    EXPECT_EQ(camera.position(), before);
    // The yaw must stay too; otherwise input gathered without a target would make the camera jump
    // once it had one.
    EXPECT_FLOAT_EQ(orbit.m_orbitX, 30.0f);
}

TEST_F(Orbit, ACameraNeverEnabledIgnoresACallToOrbit) {
    const engine::Vec3 before = game.object("/IdleCamera").transform().position();
    // The axis is held during the call, so an orbit that did run would show in the yaw.
    game.runtime.touch_input().set_axis(engine::InputAxis::mouse_x, 10.0f);
    game.call("/IdleCamera#CamOrbit.DoMouseOrbit");
    EXPECT_EQ(game.object("/IdleCamera").transform().position(), before);
    EXPECT_FLOAT_EQ(game.component<CamOrbit>("/IdleCamera").m_orbitX, 0.0f);
}

}  // namespace
