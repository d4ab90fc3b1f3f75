// Two minutes of game time in each gameplay scene with the autopilot at the
// wheel: the vehicle keeps going, stays on its ground, and on the highways
// collects coins among the recycled traffic while the chase camera keeps to
// the centre line.
#include <gtest/gtest.h>

#include <string>

#include "core/PrefKeys.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "tests/TestRuntime.h"

namespace {

struct SceneRun {
    const char* scene;
    int carIndex;
    float halfWidth;   // how far from the scene's centre the vehicle may be, in x
    float halfLength;  // and in z; the highway runs on along +z
    bool highway;
};

void PrintTo(const SceneRun& run, std::ostream* out) { *out << run.scene; }

class AutopilotRun : public ::testing::TestWithParam<SceneRun> {};

TEST_P(AutopilotRun, TwoMinutesWithoutAStuckOrLostVehicle) {
    const SceneRun& c = GetParam();
    testing_support::TestRuntime game;
    game.runtime.prefs().set_int(keys::CarIndex, c.carIndex);
    game.runtime.set_autopilot(true);
    game.boot(c.scene);
    game.frames(1);
    engine::SceneObject* vehicle = game.runtime.find_with_tag("Player");
    ASSERT_NE(vehicle, nullptr);
    const engine::Transform& camera = game.object("/Chase").transform();

    engine::Vec3 last = vehicle->transform().position();
    float farthest = 0.0f;
    while (game.runtime.time().time() < 120.0) {
        for (int frame = 0; frame < 500; ++frame) {
            game.frames(1);
            if (c.highway) {
                ASSERT_EQ(camera.position().x, 0.0f) << "t " << game.runtime.time().time();
            }
        }
        const double t = game.runtime.time().time();
        ASSERT_EQ(game.runtime.world().find_all_with_tag("Player").size(), 1u) << "t " << t;
        const engine::Vec3 at = vehicle->transform().position();
        EXPECT_GT(at.y, 0.0f) << "fell through at t " << t;
        EXPECT_LT(std::abs(at.x), c.halfWidth) << "left the ground at t " << t;
        if (!c.highway) {
            EXPECT_LT(std::abs(at.z), c.halfLength) << "left the ground at t " << t;
        }
        EXPECT_GT(engine::distance(at, last), 30.0f) << "stuck at t " << t << " near " << at.x << ", " << at.z;
        farthest = std::max(farthest, at.z);
        last = at;
    }
    EXPECT_EQ(game.runtime.time().time_scale(), 1.2f);
    EXPECT_TRUE(game.trace.matching({R"("event":"log")", R"("level":"error")"}).empty())
        << game.trace.matching({R"("event":"log")", R"("level":"error")"}).front();
    if (c.highway) {
        EXPECT_GT(farthest, 1500.0f);
        EXPECT_GT(game.runtime.prefs().get_int(keys::PlayerCoins), 0) << "coins collected on the highway";
    }
}

// 500 frames at 50 a second and time scale 1.2 are 12 s of game time.
INSTANTIATE_TEST_SUITE_P(GameplayScenes, AutopilotRun,
                         ::testing::Values(SceneRun{"Arena", 6, 100, 100, false},
                                           SceneRun{"Town_Highway", 0, 10, 0, true},
                                           SceneRun{"Town_Highway_Night", 10, 10, 0, true},
                                           SceneRun{"FreeRoam", 8, 500, 500, false}));

}  // namespace
