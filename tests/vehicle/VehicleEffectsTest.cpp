#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/motion/RigidBody.h"
#include "engine/motion/WheelCollider.h"
#include "engine/render/Light.h"
#include "tests/TestRuntime.h"
#include "tests/vehicle/VehicleHarness.h"
#include "vehicle/gameplay/ButtonSiren.h"
#include "vehicle/gameplay/LightsSiren.h"

namespace vehicle_test {
namespace {

using engine::Light;
using engine::Vec3;
using testing_support::test_data;
using testing_support::TestRuntime;

// The light moves of one frame from 1.5: up to 3 by half the way (50 per
// second at 100 frames a second), down to 0 by a tenth, or none.
constexpr float up = 2.25f;
constexpr float down = 1.35f;
constexpr float kept = 1.5f;

struct SirenCase {
    const char* what;
    bool siren, flasher;
    double t;  // the game time of the frame watched
    float red, blue, head;
};

void PrintTo(const SirenCase& row, std::ostream* out) { *out << row.what; }

class Siren : public ::testing::TestWithParam<SirenCase> {};

TEST_P(Siren, MovesEachGroupAsTheClockSays) {
    const SirenCase& row = GetParam();
    TestRuntime game(test_data("vehicle"));
    game.runtime.time().set_target_frame_rate(100);
    game.boot("Siren");
    // The first frame's game time is 0: this runs up to the one before t.
    game.frames(std::lround(row.t * 100.0));
    ASSERT_NEAR(game.runtime.time().time(), row.t - 0.01, 1e-9);
    auto& bar = game.component<LightsSiren>("/Bar");
    bar.sirenOn = row.siren;
    bar.flashLightsOn = row.flasher;
    for (const char* light : {"/Bar/Red", "/Bar/Blue", "/Bar/Head"}) game.component<Light>(light).set_intensity(1.5f);
    game.frames(1);
    ASSERT_NEAR(game.runtime.time().time(), row.t, 1e-9);
    EXPECT_FLOAT_EQ(game.component<Light>("/Bar/Red").intensity(), row.red);
    EXPECT_FLOAT_EQ(game.component<Light>("/Bar/Blue").intensity(), row.blue);
    EXPECT_FLOAT_EQ(game.component<Light>("/Bar/Head").intensity(), row.head);
}

INSTANTIATE_TEST_SUITE_P(
    Times, Siren,
    ::testing::Values(SirenCase{"BothOffTouchNothing", false, false, 0.16, kept, kept, kept},
                      // 0.16 s: second 0 is even and twentieth 3 a multiple of 3.
                      SirenCase{"At0_16TheFirstHalfStrobesAndTheSecondWaits", true, false, 0.16, up, kept, down},
                      // 1.16 s: an odd second, and twentieth 23 is no multiple of 3.
                      SirenCase{"At1_16BothHalvesFade", true, false, 1.16, down, down, down},
                      SirenCase{"At1_20TheSecondHalfStrobesInAnOddSecond", true, false, 1.20, down, up, down},
                      // Tenth 40 lights the head lights, tenth 41 lets them fade.
                      SirenCase{"At4_05TheHeadLightsFlash", true, false, 4.05, up, kept, up},
                      SirenCase{"At4_15TheHeadLightsFade", true, false, 4.15, down, down, down},
                      SirenCase{"TheFlasherLightsOnTheSecond", false, true, 1.00, up, kept, kept},
                      SirenCase{"TheFlasherFadesOnOddTwentieths", false, true, 1.05, down, kept, kept},
                      SirenCase{"TheFlasherLeavesEvenTwentiethsAlone", false, true, 1.10, kept, kept, kept},
                      SirenCase{"TheFlasherFadesAfterTheSiren", true, true, 1.05, down * 0.9f, up, down}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SetCOM, ScalesTheMarkersPlaceByTheObjectsScale) {
    TestRuntime game(test_data("vehicle"));
    game.boot("Mass");
    game.frames(2);
    auto& body = game.component<engine::RigidBody>("/Crate");
    EXPECT_TRUE(engine::is_near(body.center_of_mass(), {0.0f, -1.0f, 0.5f})) << body.center_of_mass();
    EXPECT_TRUE(engine::is_near(body.world_center_of_mass(), {0.0f, 9.0f, 0.5f}, 1e-4f)) << body.world_center_of_mass();
}

TEST(ChopperSledge, RestsARadiusAboveTheGroundOrHangsAtFullReachOverAir) {
    TestRuntime game(test_data("vehicle"));
    game.boot("Skids");
    game.frames(2);
    // Wheels 1.2 above the ground; radius and travel stretched twice.
    EXPECT_TRUE(engine::is_near(game.object("/OverGround/Skid").transform().position(), {0.0f, 0.6f, 0.5f}, 1e-4f))
        << game.object("/OverGround/Skid").transform().position();
    EXPECT_TRUE(engine::is_near(game.object("/OverAir/Skid").transform().position(), {50.0f, 0.4f, 0.5f}, 1e-4f))
        << game.object("/OverAir/Skid").transform().position();
    for (const char* wheel : {"/OverGround/Front", "/OverGround/Rear", "/OverAir/Front"})
        EXPECT_EQ(game.component<engine::WheelCollider>(wheel).brake_torque(), 100.0f) << wheel;
}

TEST(ButtonSiren, SoundsTheHornOfTheVehicleItFoundFirstEveryTime) {
    VehicleRig rig;
    engine::SceneObject& travis = rig.vehicle("Travis", {0.0f, 1.0f, 0.0f});
    engine::SceneObject& button = rig.game.runtime.world().create("HornButton");
    auto& horn = button.add_component<ButtonSiren>();
    rig.game.runtime.world().wake(button);
    rig.game.frames(1);

    horn.Horn();
    // A second vehicle takes the tag: the button keeps the one it found.
    travis.set_tag("Untagged");
    rig.vehicle("Rebel", {10.0f, 1.0f, 0.0f});
    horn.Horn();
    const auto horns = rig.game.trace.matching({R"("event":"audio")", R"("call":"one_shot")"});
    ASSERT_EQ(horns.size(), 2u) << rig.game.trace.text();
    for (const std::string& line : horns) {
        EXPECT_NE(line.find(R"("path":"/Travis")"), std::string::npos) << line;
        EXPECT_NE(line.find(R"("clip":"HornCompact")"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace vehicle_test
