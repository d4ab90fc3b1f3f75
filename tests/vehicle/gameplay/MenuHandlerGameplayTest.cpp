// The gameplay menu on a small arena: the pause with its ad requests and the
// sounds it silences, the sound button, the reset, restart and return, and
// the marker over the vehicle.
#include <gtest/gtest.h>

#include <optional>

#include "core/PrefKeys.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/motion/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/runtime/AudioState.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Image.h"
#include "tests/vehicle/gameplay/GameplayHarness.h"
#include "vehicle/gameplay/MenuHandlerGameplay.h"

namespace {

using gameplay_test::GameplayRuntime;

// Opens the Menu scene before the test body runs, so a test that needs a preference in place at
// start-up has to build its own GameplayRuntime, as GameplayMenuSound does.
struct GameplayMenu : ::testing::Test {
    bool enabled(const std::string& path) { return game.component<engine::AudioSource>(path).enabled(); }
    // Counts the trace entries that hold both fragments, so the number covers the whole run so far
    // and not just the last press.
    std::size_t interstitial_requests() {
        return game.trace.matching({R"("event":"ad")", R"("call":"interstitial.)"}).size();
    }
    const std::string& picture() { return game.component<engine::Image>("/Canvas/Sound").sprite()->name; }

    // The order of these three members matters: the runtime is built first, the initializer of
    // started then opens the scene, and only after that can Instance find the menu. The comma
    // expression is there to run open inside an initializer.
    GameplayRuntime game;
    bool started = (game.open("Menu"), true);
    MenuHandlerGameplay& menu = *MenuHandlerGameplay::Instance(game.runtime);
};

TEST_F(GameplayMenu, PausingStopsTheClockAndEverySoundButTheSoundtrackAndAsksForAnAdEachWay) {
    ASSERT_EQ(interstitial_requests(), 0u);
    game.press("/Canvas/Pause");
    EXPECT_TRUE(menu.optionsMenuOn);
    EXPECT_TRUE(game.object("/Options").active_self());
    EXPECT_EQ(game.runtime.time().time_scale(), 0.0f);
    EXPECT_FALSE(enabled("/Engine"));
    EXPECT_TRUE(enabled("/Soundtrack"));
    EXPECT_TRUE(enabled("/Options")) << "the panel's own sound was hidden when the press collected the sources";
    EXPECT_EQ(interstitial_requests(), 1u);

    // Wakes a source that was inactive at the pause press and switches it off by hand. Resume can
    // only turn it on if it gathers the sources again instead of reusing the list made at the
    // pause.
    game.object("/Parked").set_active(true);
    game.component<engine::AudioSource>("/Parked").set_enabled(false);
    game.press("/Options/Resume");
    EXPECT_FALSE(menu.optionsMenuOn);
    EXPECT_FALSE(game.object("/Options").active_self());
    EXPECT_EQ(game.runtime.time().time_scale(), 1.2f);
    EXPECT_TRUE(enabled("/Engine"));
    EXPECT_TRUE(enabled("/Parked")) << "sources are collected anew at each press";
    EXPECT_TRUE(enabled("/Soundtrack"));
    EXPECT_EQ(interstitial_requests(), 2u);
    EXPECT_EQ(game.runtime.find("Interstitial"), nullptr) << "each ad object removes itself";
}

TEST_F(GameplayMenu, NoAdIsAskedForOnceAdsAreRemoved) {
    // Stored after the scene has opened, so the menu has to take the preference into account at
    // the press and not only at start-up.
    game.runtime.prefs().set_int(keys::AdsRemoved, 1);
    game.press("/Canvas/Pause");
    game.press("/Options/Resume");
    EXPECT_EQ(interstitial_requests(), 0u);
    EXPECT_EQ(game.runtime.find("Interstitial"), nullptr);
}

TEST_F(GameplayMenu, ResetWhilePausedMovesTheVehicleAtOnceAndItResumesWithItsVelocity) {
    auto& body = *game.vehicle().get_component<engine::RigidBody>();
    body.set_velocity({0, 0, 3});
    game.run(1.0);
    const engine::Vec3 spawn = game.object("/Spawner").transform().position();
    // One second at 3 units per second and a time scale of 1.2 is about 3.6 units, which clears
    // the 3 asked for here and makes the later return to the spawner a real move.
    ASSERT_GT(game.vehicle().transform().position().z, spawn.z + 3.0f);

    game.press("/Canvas/Pause");
    game.press("/Options/Reset");
    EXPECT_EQ(game.vehicle().transform().position(), spawn);
    EXPECT_TRUE(engine::is_near(game.vehicle().transform().rotation(), game.object("/Spawner").transform().rotation()));
    game.frames(3);
    EXPECT_EQ(game.vehicle().transform().position(), spawn) << "nothing moves while paused";

    game.press("/Options/Resume");
    game.run(0.5);
    EXPECT_NEAR(body.velocity().z, 3.0f, 1e-4f);
    // Half a second at 1.2 is 0.6 seconds of game time, so the vehicle should be 3 * 0.6 = 1.8
    // units past the spawner; the tolerance leaves room for a step more or less.
    EXPECT_NEAR(game.vehicle().transform().position().z, spawn.z + 3.0f * 0.5f * 1.2f, 0.1f);
}

TEST_F(GameplayMenu, RestartLoadsThisSceneAgainAndTheMainMenuButtonTheFirstScene) {
    game.press("/Canvas/Pause");
    game.press("/Options/Restart");
    // The scene is checked a frame after the press, which gives the load time to take effect.
    game.frames(1);
    EXPECT_EQ(game.runtime.scenes().current_name(), "Menu");
    EXPECT_EQ(game.runtime.time().time_scale(), 1.2f) << "the reloaded scene sets its own clock";
    // Pausing again sets the clock to 0, the value that must still be there after leaving.
    game.press("/Canvas/Pause");
    game.press("/Options/Leave");
    game.frames(1);
    EXPECT_EQ(game.runtime.scenes().current_name(), "Start");
    EXPECT_EQ(game.runtime.time().time_scale(), 0.0f) << "leaving does not touch the clock";
}

TEST_F(GameplayMenu, WithNoStoredChoiceTheSoundStaysOnAndTheFirstPressKeepsItOn) {
    EXPECT_TRUE(menu.soundsOn);
    // A missing key is not the same as a stored 0: the sound is on, yet the first press writes 1
    // instead of flipping to 0. The -1 defaults below would reveal a press that stored nothing.
    EXPECT_FALSE(game.runtime.prefs().has_key(keys::PlayerVolume));
    game.press("/Canvas/Sound");
    EXPECT_EQ(game.runtime.prefs().get_int(keys::PlayerVolume, -1), 1);
    EXPECT_TRUE(menu.soundsOn);
    EXPECT_EQ(game.runtime.audio().listener_volume(), 1.0f);
    EXPECT_EQ(picture(), "SoundOn");
    game.press("/Canvas/Sound");
    EXPECT_EQ(game.runtime.prefs().get_int(keys::PlayerVolume, -1), 0);
    EXPECT_FALSE(menu.soundsOn);
    EXPECT_EQ(game.runtime.audio().listener_volume(), 0.0f);
    EXPECT_EQ(picture(), "SoundOff");
}

TEST(GameplayMenuSound, TheStoredChoiceIsAppliedAtStart) {
    struct Case {
        int stored;
        bool on;
        const char* picture;
    };
    // The 5 shows that a nonzero value other than 1 also counts as on.
    for (const Case c : {Case{0, false, "SoundOff"}, Case{1, true, "SoundOn"}, Case{5, true, "SoundOn"}}) {
        GameplayRuntime game;
        game.runtime.prefs().set_int(keys::PlayerVolume, c.stored);
        // 0.5 is neither expected volume, so the check fails if start-up leaves the listener
        // alone.
        game.runtime.audio().set_listener_volume(0.5f);
        game.open("Menu");
        const MenuHandlerGameplay& menu = *MenuHandlerGameplay::Instance(game.runtime);
        EXPECT_EQ(menu.soundsOn, c.on) << c.stored;
        EXPECT_EQ(game.runtime.audio().listener_volume(), c.on ? 1.0f : 0.0f) << c.stored;
        EXPECT_EQ(game.component<engine::Image>("/Canvas/Sound").sprite()->name, c.picture) << c.stored;
    }
}

TEST_F(GameplayMenu, TheMarkerSitsOverTheVehicleOnACanvasCentredOnItsOrigin) {
    auto& body = *game.vehicle().get_component<engine::RigidBody>();
    body.set_velocity({2, 1, 4});
    game.run(0.5);
    const engine::Vec3 view =
        game.component<engine::Camera>("/Rig/Lens").world_to_viewport_point(game.vehicle().transform().position());
    const engine::Vec3 marker = game.object("/Canvas/Marker").transform().local_position();
    // Viewport coordinates run from 0 to 1 across the screen. A vehicle at view.x = 0.5 gives 960
    // - 960 = 0, the canvas centre, and one at 0.25 gives 480 - 960 = -480.
    EXPECT_NEAR(marker.x, view.x * 1920 - 960, 1e-2f);
    EXPECT_NEAR(marker.y, view.y * 1080 - 540, 1e-2f);
    EXPECT_EQ(marker.z, 0.0f);
    // -960 is what view.x = 0 would give, so this rules out a match reached only because the
    // viewport point was zero.
    EXPECT_NE(marker.x, -960.0f);
}

}  // namespace
