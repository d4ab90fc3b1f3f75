// Where a player waits outside the missions (a loading cover, a vehicle
// scene's pause panel) the banner network's native banner shows while the
// panel does; a scene started on its own, without the ad facade, says once
// that it shows none.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/SceneManager.h"
#include "tests/TestRuntime.h"
#include "tests/scenarios/FromTheSplash.h"

namespace {

using testing_support::start_scene;
using testing_support::TestRuntime;


// Counts the calls logged so far in the whole run. Without a position, calls at every position
// count, as the remove checks below need.
std::size_t banners(const TestRuntime& game, const char* call, const char* position = nullptr) {
    if (position == nullptr) return game.trace.matching({"\"call\":\"" + std::string(call) + "\""}).size();
    return game.trace.matching({"\"call\":\"" + std::string(call) + "\"", "\"position\":\"" + std::string(position) + "\""})
        .size();
}

// Switches the cover on and off directly instead of loading a scene, so the menu stays in place
// and both changes can be measured.
TEST(NativeBannerPlacement, EachMenusLoadingCoverShowsTheMiddleBannerWhileShown) {
    for (const char* scene : {"MainMenu", "Inventory", "VehicleMainMenu"}) {
        SCOPED_TRACE(scene);
        TestRuntime game;
        start_scene(game, scene);
        // Taken after start_scene(), since scenes passed on the way may have logged banners
        // already; the checks below compare against these counts.
        const std::size_t shown = banners(game, "native_banner.show", "middle_center");
        const std::size_t removed = banners(game, "native_banner.remove");
        game.object("/Canvas/Loading").set_active(true);
        game.frames(1);
        // One showing logs two show calls, while hiding the cover logs a single remove.
        EXPECT_EQ(banners(game, "native_banner.show", "middle_center"), shown + 2) << game.trace.text();
        game.object("/Canvas/Loading").set_active(false);
        game.frames(1);
        EXPECT_EQ(banners(game, "native_banner.remove"), removed + 1);
    }
}

TEST(NativeBannerPlacement, EachVehicleScenesPausePanelShowsTheBottomLeftBannerWhileOpen) {
    for (const char* scene : {"Arena", "FreeRoam", "Town_Highway", "Town_Highway_Night"}) {
        SCOPED_TRACE(scene);
        TestRuntime game;
        start_scene(game, scene);
        const std::size_t removed = banners(game, "native_banner.remove");
        game.press("/UI/Pause");
        ASSERT_TRUE(game.shown("/Options"));
        // An absolute count, unlike the removes: no bottom-left banner may have been shown before
        // the panel opened, and opening it shows exactly one.
        EXPECT_EQ(banners(game, "native_banner.show", "bottom_left"), 1u) << game.trace.text();
        game.press("/Options/Resume");
        EXPECT_EQ(banners(game, "native_banner.remove"), removed + 1);
        // The warning about the missing facade must not appear when the scene is reached through
        // the splash.
        EXPECT_TRUE(game.logged("warning").empty()) << game.trace.text();
    }
}

TEST(NativeBannerPlacement, ASceneStartedWithoutTheFacadeWarnsOnceAndShowsNone) {
    TestRuntime game;
    // open() goes straight to the scene, where start_scene() boots through the splash that
    // provides the ad facade.
    game.open("Arena");
    // Three openings, so that a warning repeated on each one would be counted as 3 below instead
    // of 1.
    for (int open = 0; open < 3; ++open) {
        game.press("/UI/Pause");
        game.press("/Options/Resume");
    }
    EXPECT_EQ(banners(game, "native_banner.show"), 0u);
    EXPECT_EQ(game.trace.matching({R"("level":"warning")", "no ad facade in this run"}).size(), 1u) << game.trace.text();
    EXPECT_TRUE(game.logged("error").empty()) << game.trace.text();
}

}  // namespace
