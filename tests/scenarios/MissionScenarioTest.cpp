// The four real missions, played through their own buttons: a whole session
// from the splash into each mission and back to the menu, the pause and
// game-over screens, the creatures' rewards, and five minutes of play by
// the autopilot in each mission.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "commando/missions/DinoAi.h"
#include "commando/missions/GameMaster.h"
#include "core/PrefKeys.h"
#include "core/ScoreManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/SceneManager.h"
#include "engine/shooter/NpcDamage.h"
#include "tests/commando/missions/MissionRun.h"

namespace {

using mission_test::MissionRun;

// The scenes the autopilot test plays through; the session test lists its own cases, since each
// needs a button and a destination too.
const std::vector<std::string> missions = {"GreenRuins", "MiddleEast", "MiddleEastEndless", "ShantyTown"};

// Names the mission itself as the start scene, where the session test starts at the splash. Each
// ad entry is a "placement=outcome" setting.
MissionRun mission(const std::string& scene, std::vector<std::string> ads = {}) {
    return MissionRun(scene, {.ads = std::move(ads)}, testing_support::game_content());
}

// The coin balance is the HightScore preference; a key that was never written reads as 0.
std::int32_t coins(MissionRun& run) { return run.runtime.prefs().get_int(keys::HightScore, 0); }

TEST(MissionScenario, ASessionGoesFromTheSplashIntoEachMissionAndLeavesByThePauseScreen) {
    // Between them the rows press Menu, Armory and Restart. Restart leads back to the mission
    // itself, so there `next` equals `mission`.
    struct Case {
        const char* mission;
        const char* button;  // on the pause screen
        const char* next;    // the scene it leads to
    };
    for (const Case c : {Case{"GreenRuins", "Menu", "MainMenu"}, Case{"MiddleEast", "Armory", "Inventory"},
                         Case{"MiddleEastEndless", "Restart", "MiddleEastEndless"},
                         Case{"ShantyTown", "Menu", "MainMenu"}}) {
        SCOPED_TRACE(c.mission);
        MissionRun run("Splash", {.ads = {"video.default=ready"}}, testing_support::game_content());
        // Each wait is an ASSERT with a limit of 2 seconds, because the next press names a button
        // of the scene waited for.
        ASSERT_TRUE(run.run_until([&] { return run.runtime.scenes().current_name() == "MainMenu"; }, 2.0));
        run.press(std::string("/Canvas/Missions/") + c.mission);
        ASSERT_TRUE(run.run_until([&] { return run.runtime.scenes().current_name() == "Inventory"; }, 2.0));
        run.run(0.5);
        run.press("/Canvas/Play");
        ASSERT_TRUE(run.run_until([&] { return run.runtime.scenes().current_name() == c.mission; }, 2.0));
        // Switched on after the mission has loaded, so the menus above are driven by the explicit
        // presses. The 30 seconds that follow must be enough for one cleared wave.
        run.runtime.set_autopilot(true);
        run.run(30.0);
        EXPECT_GE(run.logged("Wave Completed!"), 1u);
        // The 30 seconds may end on the level-complete screen, which has to be left before the
        // play screen's pause button is pressed.
        if (run.shown("/Canvas/LevelComplete")) run.press("/Canvas/LevelComplete/Next");
        run.press("/Canvas/GamePlay/PauseButton");
        EXPECT_TRUE(run.shown("/Canvas/Pause"));
        run.press(std::string("/Canvas/Pause/") + c.button);
        // Looked at before the two frames below, in which the next scene replaces this one and its
        // loading cover.
        EXPECT_TRUE(run.shown("/Canvas/Loading"));
        run.frames(2);
        // Each destination has been loaded once before: MainMenu after the splash, Inventory
        // before Play, and MiddleEastEndless as the mission itself. A count of 2 therefore proves
        // that the button loaded it again.
        EXPECT_EQ(run.count({R"("event":"scene.loaded")", "\"name\":\"" + std::string(c.next) + "\""}), 2u)
            << "once on the way into the mission, once now";
        EXPECT_EQ(run.runtime.scenes().current_name(), c.next);
        EXPECT_EQ(run.count({R"("level":"error")"}), 0u) << run.trace.text();
    }
}

TEST(MissionScenario, PauseAsksForAnAdOnEveryPressAndSettingsStopTime) {
    MissionRun run = mission("MiddleEast", {"video.default=ready"});
    const auto native_banners = [&] { return run.count({R"("call":"native_banner.show")"}); };
    // Kept as a baseline, because the trace accumulates over the whole run. Each panel that shows
    // a native banner adds two show calls: 2 after loading, 4 after the first pause and 6 after
    // the second.
    const std::size_t at_loading = native_banners();
    EXPECT_EQ(at_loading, 2u) << "the loading cover's native banner";
    for (int press = 1; press <= 2; ++press) {
        run.press("/Canvas/GamePlay/PauseButton");
        EXPECT_EQ(native_banners(), at_loading + 2 * static_cast<std::size_t>(press)) << "and the pause screen's";
        EXPECT_TRUE(run.shown("/Canvas/Pause"));
        EXPECT_EQ(run.runtime.time().time_scale(), 1.0f) << "pausing alone stops nothing";
        // The total equals the number of presses so far, so a second pause has to ask for a second
        // video.
        EXPECT_EQ(run.count({R"("call":"video.show","placement":"default")"}), static_cast<std::size_t>(press));
        run.press("/Canvas/Pause/Resume");
        EXPECT_TRUE(run.shown("/Canvas/GamePlay"));
    }
    run.press("/Canvas/GamePlay/PauseButton");
    run.press("/Canvas/Pause/Settings");
    EXPECT_TRUE(run.shown("/Canvas/Settings"));
    // Time stops for the settings and not for the pause screen beneath them, whose scale was 1 in
    // the loop above.
    EXPECT_EQ(run.runtime.time().time_scale(), 0.0f);
    // Unmute calls may already be in the trace, so Back is judged by the count growing, and
    // Continue further down by the count staying the same.
    const std::size_t unmuted_before_back = run.count({R"("event":"audio")", R"("call":"mute","value":false)"});
    run.press("/Canvas/Settings/Back");
    EXPECT_FALSE(run.shown("/Canvas/Settings"));
    EXPECT_EQ(run.runtime.time().time_scale(), 1.0f);
    EXPECT_GT(run.count({R"("event":"audio")", R"("call":"mute","value":false)"}), unmuted_before_back);

    // Continue closes the settings too and lets time run, without a word to the sound.
    run.press("/Canvas/Pause/Settings");
    // Without stopped time here, the later check for a scale of 1 would pass without Continue
    // having done anything.
    ASSERT_EQ(run.runtime.time().time_scale(), 0.0f);
    const std::size_t unmutes = run.count({R"("event":"audio")", R"("call":"mute","value":false)"});
    run.press("/Canvas/Settings/Continue");
    EXPECT_FALSE(run.shown("/Canvas/Settings"));
    EXPECT_TRUE(run.shown("/Canvas/Pause"));
    EXPECT_EQ(run.runtime.time().time_scale(), 1.0f);
    EXPECT_EQ(run.count({R"("event":"audio")", R"("call":"mute","value":false)"}), unmutes);
}

TEST(MissionScenario, AFinishedVideoOnTheGameOverScreenContinuesTheMission) {
    MissionRun run = mission("ShantyTown", {"video.rewardedVideo=finished"});
    // This much damage must bring up the game-over screen by the next frame.
    run.player().take_damage(98.0f);
    run.frames(1);
    ASSERT_TRUE(run.shown("/Canvas/GameOver"));
    EXPECT_EQ(run.runtime.time().time_scale(), 0.0f);
    // The video is configured to finish, and its reward refills the player to 100 hit points,
    // returns to the play screen and lets time run again.
    run.press("/Canvas/GameOver/Continue");
    run.run(1.0);
    EXPECT_EQ(run.player().hit_points(), 100.0f);
    EXPECT_TRUE(run.shown("/Canvas/GamePlay"));
    EXPECT_EQ(run.runtime.time().time_scale(), 1.0f);
}

// A dinosaur dies on its third hit and a deer on its second, however much
// the rounds take off: one that empties the bar leaves it alive at 0 hit
// points, still a target, until its remaining hits land. Hits on its body
// after that still reach it.
TEST(MissionScenario, EachRoundIsOneHitAndTheCreaturesPayOnceWhenTheyDie) {
    struct Case {
        const char* creature;
        std::vector<float> rounds;  // the last one kills
        std::int32_t coins;
    };
    // The rows that open with 200 show that damage does not shorten the count: Raptor2 still needs
    // both 1-point rounds after it, and Deer2 its one.
    for (const Case& c : {Case{"/Raptor1", {25, 25, 25}, 20}, Case{"/Raptor2", {200, 1, 1}, 20},
                          Case{"/Deer1", {25, 25}, 50}, Case{"/Deer2", {200, 1}, 50}}) {
        SCOPED_TRACE(c.creature);
        MissionRun run = mission("GreenRuins");
        // This reference is last read inside the loop. The creature's object is gone by the end of
        // the test, so do not read it after the final run().
        const engine::NpcDamage& damage = run.component<engine::NpcDamage>(c.creature);
        for (std::size_t hit = 1; hit <= c.rounds.size(); ++hit) {
            run.component<engine::NpcDamage>(c.creature).take_damage(c.rounds[hit - 1]);
            run.frames(1);
            EXPECT_EQ(run.logged("Got hit"), hit);
            EXPECT_EQ(damage.dead(), hit == c.rounds.size()) << "hit " << hit << " at " << damage.hit_points();
            // On the killing hit the balance is left for the check after the 3-second run below,
            // which also covers the extra hit on the body.
            if (hit < c.rounds.size()) {
                EXPECT_EQ(coins(run), 0) << "hit " << hit;
            }
        }
        // The body stays a while and can still be hit: the creature hears of it and pays nothing more.
        run.component<engine::NpcDamage>(c.creature).take_damage(25.0f);
        run.frames(1);
        EXPECT_EQ(run.logged("Got hit"), c.rounds.size() + 1) << "a hit on the dead still logs";
        run.run(3.0);
        EXPECT_EQ(coins(run), c.coins);
        EXPECT_EQ(run.count({R"("event":"pref")", R"("key":"HightScore")"}), 2u) << "0, then the reward once";
        run.run(2.0);
        // The body is removed within about five seconds of the last hit.
        EXPECT_EQ(run.runtime.world().find_by_path(c.creature), nullptr);
    }
}

// Presses next a second after each cleared wave and continues with a
// rewarded video after a game over, so that every screen comes and goes.
TEST(MissionScenario, TheAutopilotClearsWavesInEveryMissionAndEveryKillPays) {
    for (const std::string& name : missions) {
        SCOPED_TRACE(name);
        engine::RuntimeOptions options = testing_support::TestRuntime::default_options();
        // Must match the 1.0 / 30 used for the presses below, which aims each one at the following
        // frame.
        options.target_frame_rate = 30;
        options.autopilot = true;
        testing_support::TestRuntime game(testing_support::game_content(), options);
        // A successful configure() returns a value that tests false.
        ASSERT_FALSE(game.runtime.ads().configure("video.rewardedVideo=finished"));
        game.boot(name);
        // Keyed by object path. The loop sees the same creature on many frames, and emplace leaves
        // an existing entry alone, so each path is counted once.
        std::map<std::string, std::int32_t> creature_rewards;
        // Negative means that no screen is being waited on. Both the level-complete and the
        // game-over branches use it.
        double cleared_at = -1.0;
        std::size_t continues = 0;
        // Unscaled time, because the game-over screen sets the time scale to 0 and scaled time
        // would stand still there.
        while (game.runtime.time().unscaled_time() < 300.0) {
            game.frames(1);
            // Polled on every frame because a dead creature's object is removed after a few
            // seconds. A false togle counts as a kill, worth 20 for a DinoAi and 50 for other
            // wildlife.
            game.runtime.world().for_each_object_of_type<WildlifeAi>([&](WildlifeAi& creature) {
                if (!creature.togle)
                    creature_rewards.emplace(creature.object().path(),
                                             dynamic_cast<DinoAi*>(&creature) != nullptr ? 20 : 50);
            });
            const std::string& screen = game.component<GameMaster>("/GameManager").PanelName;
            const double now = game.runtime.time().unscaled_time();
            if (screen == "LevelCompletPanel" && cleared_at < 0) cleared_at = now;
            // A screen first seen at 10.0 is left by a press at the first frame from 11.0 on,
            // timed one frame ahead.
            if (screen == "LevelCompletPanel" && now >= cleared_at + 1.0) {
                game.runtime.input().press_at(now + 1.0 / 30, "/Canvas/LevelComplete/Next");
                cleared_at = -1.0;
            }
            if (screen == "GameOverPanel" && game.object("/Canvas/GameOver").active_self() && cleared_at < 0) {
                game.runtime.input().press_at(now + 1.0 / 30, "/Canvas/GameOver/Continue");
                // The value is not negative, so this branch stays closed until a press on Next
                // sets it back to -1.
                cleared_at = now + 1.0;  // one press, then wait for the video
                ++continues;
            }
        }
        const std::size_t waves = game.trace.matching({R"("message":"Wave Completed!")"}).size();
        const std::size_t kills = game.trace.events("died").size();
        EXPECT_GE(waves, 3u);
        EXPECT_GE(game.trace.matching({R"("event":"died")", R"("death":"plain")"}).size(), 1u);
        EXPECT_GE(game.trace.matching({R"("event":"died")", R"("death":"ragdoll")"}).size(), 1u);
        std::int32_t wildlife = 0;
        for (const auto& [path, reward] : creature_rewards) wildlife += reward;
        // Each "died" event pays 100 and wildlife pays its own reward on top: 12 kills, one
        // dinosaur and one deer make 1200 + 20 + 50 = 1270.
        EXPECT_EQ(game.runtime.prefs().get_int(keys::HightScore, 0), 100 * static_cast<int>(kills) + wildlife);
        EXPECT_EQ(game.runtime.prefs().get_int(keys::EnemyKilled, 0), static_cast<int>(kills));
        // Every cleared wave shows the level-complete screen, every next the
        // play screen again.
        const std::size_t level_complete =
            game.trace.matching({R"("event":"active")", R"("path":"/Canvas/LevelComplete")", R"("value":true)"}).size();
        const std::size_t play =
            game.trace.matching({R"("event":"active")", R"("path":"/Canvas/GamePlay")", R"("value":true)"}).size();
        EXPECT_EQ(level_complete, waves);
        // The play screen shows once at the start, after each Next and after each continue. The
        // run may end on a level-complete screen, one showing short, hence the range: 5 waves and
        // 1 continue allow 5 to 7.
        EXPECT_GE(play, waves);
        EXPECT_LE(play, waves + 1 + continues);
        EXPECT_TRUE(game.trace.matching({R"("level":"error")"}).empty());
    }
}

}  // namespace
