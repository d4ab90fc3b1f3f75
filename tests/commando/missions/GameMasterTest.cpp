/*
 * Checks how the mission controller switches between play, pause, game-over and level-complete
 * screens, and what each does to time, sound and ads. Each case boots its own MissionRun, then
 * changes the player's hit points, sets PanelName or calls a controller method by name. The
 * controller reacts to hit points and PanelName in a later frame, so tests run frames before they
 * look. Ad requests and log lines are counted in the trace, which covers the whole run, so the
 * counts are cumulative.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "commando/missions/GameMaster.h"
#include "core/PrefKeys.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Image.h"
#include "tests/commando/missions/MissionRun.h"

namespace {

using mission_test::MissionRun;

// A pause press asks for the same placement, so a test that mixes pauses with level completion
// would count both here.
constexpr const char* level_complete_ad = R"("call":"video.show","placement":"default")";

TEST(MissionController, GameOverComesBelowTwoPointOneOnly) {
    struct Case {
        float hit_points;
        bool game_over;
        const char* health_text;
    };
    // 2.0 ends the game and 2.1 does not. The text drops the fraction, so 57.9 shows 57, and 1e30
    // prints the full value of the nearest float, far beyond any 64-bit integer.
    for (const Case c : {Case{2.0f, true, "2"}, Case{2.1f, false, "2"}, Case{57.9f, false, "57"},
                         Case{1e30f, false, "1000000015047466219876688855040"}}) {
        SCOPED_TRACE(c.hit_points);
        // Both ads are ready, so a missing request below means that none was made, not that none
        // was available.
        MissionRun run("Mission", {.ads = {"video.default=ready", "banner.interstitial=ready"}});
        run.player().set_hit_points(c.hit_points);
        run.frames(1);
        EXPECT_EQ(run.shown("/Canvas/GameOver"), c.game_over);
        EXPECT_EQ(run.shown("/Canvas/GamePlay"), !c.game_over);
        EXPECT_EQ(run.runtime.time().time_scale(), c.game_over ? 0.0f : 1.0f);
        EXPECT_EQ(run.component<engine::AudioSource>("/GameManager").volume(), c.game_over ? 0.0f : 1.0f);
        EXPECT_EQ(run.text("/Canvas/GamePlay/Health"), c.health_text);
        // The bar is a share of 100 points capped at full: 57.9 fills 0.579, and 1e30 fills 1.
        EXPECT_FLOAT_EQ(run.component<engine::Image>("/Canvas/GamePlay/HealthBar").fill_amount(),
                        std::min(c.hit_points / 100, 1.0f));
        run.frames(30);
        EXPECT_EQ(run.count({R"("call":"video.show")"}) + run.count({R"("call":"interstitial.show")"}), 0u)
            << "the game-over screen asks for no ad";
        EXPECT_EQ(run.shown("/Canvas/GameOver"), c.game_over) << "it stays until the hit points are raised";
    }
}

TEST(MissionController, OnlyAFinishedVideoPaysTheContinue) {
    struct Case {
        const char* result;
        const char* line;
        bool resumes;
    };
    for (const Case c : {Case{"finished", "The ad was successfully shown.", true},
                         Case{"skipped", "The ad was skipped before reaching the end.", false},
                         Case{"failed", "The ad failed to be shown.", false}}) {
        SCOPED_TRACE(c.result);
        // The default video is ready too; without it the check at the end that no level-complete
        // ad follows could pass for want of an ad.
        MissionRun run("Mission", {.ads = {"video.default=ready", "video.rewardedVideo=" + std::string(c.result)}});
        run.player().set_hit_points(0.0f);
        run.frames(1);
        ASSERT_TRUE(run.shown("/Canvas/GameOver"));
        run.call("/GameManager#GameMaster.ShowRewardedAd");
        run.run(0.5);
        // The readiness of the rewarded video is logged as True or False; the test below sees
        // False when nothing is configured.
        EXPECT_EQ(run.logged("True"), 1u);
        EXPECT_EQ(run.logged(c.line), 1u);
        EXPECT_EQ(run.player().hit_points(), c.resumes ? 100.0f : 0.0f);
        EXPECT_EQ(run.shown("/Canvas/GamePlay"), c.resumes);
        EXPECT_EQ(run.shown("/Canvas/GameOver"), !c.resumes);
        EXPECT_EQ(run.runtime.time().time_scale(), c.resumes ? 1.0f : 0.0f);
        for (const char* source : {"/GameManager", "/Ambience"})
            EXPECT_EQ(run.component<engine::AudioSource>(source).mute(), c.resumes) << source;
        if (!c.resumes) continue;
        // The paid continue does not arm the level-complete ad.
        run.master().PanelName = "LevelCompletPanel";
        run.frames(10);
        EXPECT_EQ(run.count({level_complete_ad}), 0u);
    }
}

TEST(MissionController, ARewardedVideoThatIsNotReadyIsOnlyLogged) {
    MissionRun run("Mission");
    // One point is above zero but still below the 2.1 limit, so this is game over as well.
    run.player().set_hit_points(1.0f);
    run.frames(1);
    run.call("/GameManager#GameMaster.ShowRewardedAd");
    run.run(0.5);
    EXPECT_EQ(run.logged("False"), 1u);
    EXPECT_EQ(run.count({R"("call":"video.show")"}), 0u);
    EXPECT_TRUE(run.shown("/Canvas/GameOver"));
}

TEST(MissionController, TheLevelCompleteAdIsAskedOncePerEntryWhileAdsAreOn) {
    for (const int removed : {0, 1}) {
        SCOPED_TRACE(removed);
        MissionRun run("Mission", {.ads = {"video.default=ready"}, .prefs = {{std::string(keys::AdsRemoved), removed}}});
        run.master().PanelName = "LevelCompletPanel";
        // Two seconds on the same screen must still give a single request, so the ad is not
        // repeated every frame.
        run.frames(120);
        EXPECT_TRUE(run.shown("/Canvas/LevelComplete"));
        EXPECT_EQ(run.component<engine::AudioSource>("/GameManager").volume(), 0.0f);
        // With AdsRemoved stored as 1 the screen and the silence stay the same, and only the
        // request is left out.
        EXPECT_EQ(run.count({level_complete_ad}), removed == 0 ? 1u : 0u);
        run.call("/GameManager#GameMaster.Next");
        EXPECT_TRUE(run.shown("/Canvas/GamePlay"));
        run.master().PanelName = "LevelCompletPanel";
        run.frames(10);
        EXPECT_EQ(run.count({level_complete_ad}), removed == 0 ? 2u : 0u) << "Next arms the next screen's ad";
    }
}

TEST(MissionController, EveryPausePressAsksForAVideoAndTimeRunsOn) {
    for (const int removed : {0, 1}) {
        SCOPED_TRACE(removed);
        MissionRun run("Mission", {.ads = {"video.default=ready"}, .prefs = {{std::string(keys::AdsRemoved), removed}}});
        run.call("/GameManager#GameMaster.PausedHere");
        run.run(0.5);
        // The second press comes without a Resume in between, yet it asks for another video, hence
        // the count of 2.
        run.call("/GameManager#GameMaster.PausedHere");
        EXPECT_TRUE(run.shown("/Canvas/Pause"));
        EXPECT_FALSE(run.shown("/Canvas/GamePlay"));
        // Unlike game over and the settings button, which set the time scale to 0, pausing leaves
        // it at 1.
        EXPECT_EQ(run.runtime.time().time_scale(), 1.0f);
        EXPECT_TRUE(run.component<engine::AudioSource>("/Ambience").mute());
        EXPECT_EQ(run.count({R"("call":"video.show","placement":"default")"}), removed == 0 ? 2u : 0u);
        run.call("/GameManager#GameMaster.Resume");
        EXPECT_TRUE(run.shown("/Canvas/GamePlay"));
        EXPECT_FALSE(run.component<engine::AudioSource>("/Ambience").mute());
    }
}

TEST(MissionController, ResumeAwayFromThePauseScreenOnlyRestartsTimeAndArmsTheAd) {
    MissionRun run("Mission", {.ads = {"video.default=ready"}});
    run.master().PanelName = "LevelCompletPanel";
    run.frames(2);
    ASSERT_EQ(run.count({level_complete_ad}), 1u);
    run.call("/GameManager#GameMaster.SettingClicked");
    EXPECT_EQ(run.runtime.time().time_scale(), 0.0f);
    run.call("/GameManager#GameMaster.Resume");
    // Resume leaves PanelName on the level-complete screen, so the ad it arms again is requested
    // there, which brings the count from 1 to 2.
    EXPECT_EQ(run.master().PanelName, "LevelCompletPanel");
    EXPECT_EQ(run.runtime.time().time_scale(), 1.0f);
    run.frames(2);
    EXPECT_EQ(run.count({level_complete_ad}), 2u);
}

TEST(MissionController, RestartFromGameOverRunsTimeInTheReloadedScene) {
    MissionRun run("Mission", {.prefs = {{std::string(keys::EnemyKilled), 12}}});
    EXPECT_EQ(run.text("/Canvas/GamePlay/Kills"), "12");
    run.player().set_hit_points(0.0f);
    run.frames(1);
    ASSERT_EQ(run.runtime.time().time_scale(), 0.0f);
    // The restart is requested while the time scale is 0, so the reload must not depend on game
    // time moving.
    run.call("/GameManager#GameMaster.Restart");
    EXPECT_TRUE(run.shown("/Canvas/Loading"));
    run.frames(2);
    // One load comes from the boot and the second from the restart.
    EXPECT_EQ(run.count({R"("event":"scene.loaded")", R"("name":"Mission")"}), 2u);
    EXPECT_EQ(run.runtime.time().time_scale(), 1.0f);
    // player() looks the component up again, so this reads the player of the reloaded scene; a
    // reference taken before the restart would belong to the old one.
    EXPECT_EQ(run.player().hit_points(), 100.0f);
    EXPECT_TRUE(run.shown("/Canvas/GamePlay"));
    EXPECT_FALSE(run.shown("/Canvas/Loading"));
}

TEST(MissionController, DancingPlaysTheTitlesDefaultClip) {
    MissionRun run("Mission");
    run.master().PanelName = "LevelCompletPanel";
    run.frames(1);
    run.call("/GameManager#GameMaster.Dancing");
    EXPECT_EQ(run.count({R"("event":"anim")", R"("path":"/Canvas/LevelComplete/Title")", R"("clip":"dance")"}), 1u);
}

}  // namespace
