/*
 * Runs the real game into its main menu and checks what opening it resets, how it copes without
 * the splash, and what the mission buttons store. Every test drives a MenuRun by scripted presses
 * or a scene load, then reads the preferences, the current scene and the recorded trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/PrefKeys.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/SceneManager.h"
#include "tests/commando/MainMenuRun.h"

namespace {

using menu_test::MenuRun;

std::size_t top_banners(const MenuRun& game) {
    return game.trace.matching({R"("call":"banner.show")", R"("position":"top_center")"}).size();
}

// The menu opens again from a mission's pause menu with the game still
// paused: it must run again, and ask for its banner each time.
TEST(MainMenu, EveryOpeningResetsTheTimeScaleAndAsksForTheTopBanner) {
    MenuRun game;
    EXPECT_EQ(top_banners(game), 1u) << game.trace.text();
    // Stands for the pause. run_until counts unscaled time, so frames go on while the scale is 0
    // and the load can finish.
    game.runtime.time().set_time_scale(0.0f);
    game.runtime.scenes().load_async("MainMenu");
    game.run_until(0.4);
    EXPECT_EQ(game.runtime.time().time_scale(), 1.0f);
    EXPECT_EQ(top_banners(game), 2u) << game.trace.text();
    EXPECT_TRUE(game.logs("error").empty()) << game.trace.text();
}

TEST(MainMenu, StartedWithoutTheSplashItWarnsOnceAndStillWorks) {
    // Skipping the splash leaves the menu with no ad facade, so no banner is requested and one
    // warning takes its place.
    MenuRun game(MenuRun::Setup().from("MainMenu"));
    EXPECT_EQ(top_banners(game), 0u);
    const auto warnings = game.logs("warning");
    ASSERT_EQ(warnings.size(), 1u) << game.trace.text();
    EXPECT_NE(warnings[0].find("no ad facade"), std::string::npos) << warnings[0];
    EXPECT_TRUE(game.logs("error").empty()) << game.trace.text();
    game.press(0.5, "/Canvas/Armory");
    game.run_until(0.6);
    EXPECT_EQ(game.runtime.scenes().current_name(), "Inventory");
}

TEST(MainMenu, EachMissionButtonRemembersItsMission) {
    const std::vector<std::pair<std::string, std::string>> buttons{
        {"/Canvas/Missions/GreenRuins", "GreenRuins"},
        {"/Canvas/Missions/MiddleEast", "MiddleEast"},
        {"/Canvas/Missions/MiddleEastEndless", "MiddleEastEndless"},
        {"/Canvas/Missions/ShantyTown", "ShantyTown"},
    };
    for (const auto& [button, mission] : buttons) {
        SCOPED_TRACE(button);
        // A mission is stored beforehand, so three of the four buttons must replace a different
        // value; the MiddleEast one must keep it.
        MenuRun game(MenuRun::Setup().text(keys::Scene, "MiddleEast"));
        game.press(0.5, button);
        game.run_until(0.6);
        EXPECT_EQ(game.runtime.prefs().get_string(keys::Scene), mission);
        EXPECT_EQ(game.runtime.scenes().current_name(), "Inventory");
    }
}

}  // namespace
