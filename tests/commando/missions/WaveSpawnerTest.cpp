/*
 * Checks the wave cycle: a countdown, enemies placed one by one, a wait until they are gone, then
 * the next wave, with a return to the first after the last. Tests run until the spawner's State or
 * a log line shows that a phase is reached, and compare game times taken from the log. The number
 * of the current wave lives in the preferences and keeps growing, while the spawner's own position
 * starts over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commando/missions/WaveSpawner.h"
#include "core/PrefKeys.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "tests/commando/missions/MissionRun.h"

namespace {

using mission_test::MissionRun;

constexpr double frame = 1.0 / 60;

WaveSpawner& spawner(MissionRun& run) { return run.component<WaveSpawner>("/Spawner"); }

// Removes the enemies directly, without hits, so a wave can be cleared at any moment.
void kill_every_enemy(MissionRun& run) {
    for (engine::SceneObject* enemy : run.runtime.world().find_all_with_tag("Enemy")) run.runtime.destroy(*enemy);
}

TEST(WaveSpawner, TheFirstWaveFollowsTheCountdownOneEnemyPerPause) {
    MissionRun run("Mission");
    run.frames(1);  // the play screen wakes the spawner, which starts in the next frame
    EXPECT_EQ(run.runtime.prefs().get_int(keys::CURRENTWAVE, 0), 1) << "a fresh store starts at wave 1";
    // Five seconds of countdown and three pauses of 2 s make 11 s, well inside the limit of 20.
    ASSERT_TRUE(run.run_until([&] { return spawner(run).State() == SpawnState::WAITING; }, 20.0));
    const std::vector<double> waves = run.times_logged("Spawning Wave: Scouts");
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_NEAR(waves[0], 5.0, 3 * frame) << "5 s after the mission starts";
    const std::vector<double> enemies = run.times_logged("Spawning Enemy: Grunt");
    ASSERT_EQ(enemies.size(), 3u);
    // With three enemies the expected offsets are 0, 2 and 4 s, and WAITING begins at 6 s.
    for (std::size_t i = 0; i < enemies.size(); ++i) EXPECT_NEAR(enemies[i] - waves[0], 2.0 * i, frame / 2);
    EXPECT_NEAR(run.runtime.time().time() - waves[0], 6.0, frame * 1.5) << "the pause follows the last enemy too";
    // Each at a spawn point, and the group kept present holds no enemy.
    for (engine::SceneObject* enemy : run.runtime.world().find_all_with_tag("Enemy"))
        EXPECT_EQ(std::abs(enemy->transform().position().z), 40.0f) << enemy->path();
    EXPECT_EQ(run.runtime.world().find_all_with_tag("Enemy").size(), 3u);
    EXPECT_FALSE(run.shown("/Groups/Camp"));
    EXPECT_TRUE(run.shown("/Groups/Empty"));
    EXPECT_FALSE(run.shown("/Groups/Ridge"));
}

TEST(WaveSpawner, ClearedWavesCountInTheStoreAndLoopAfterTheLast) {
    MissionRun run("Mission", {.prefs = {{std::string(keys::CURRENTWAVE), 7}}});
    run.frames(1);
    EXPECT_EQ(run.text("/Canvas/GamePlay/Wave"), "7");
    const auto cleared = [&] { return run.times_logged("Wave Completed!").size(); };
    for (const std::size_t wave : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(wave);
        ASSERT_TRUE(run.run_until([&] { return spawner(run).State() == SpawnState::WAITING; }, 20.0));
        kill_every_enemy(run);
        ASSERT_TRUE(run.run_until([&] { return cleared() == wave; }, 1.1)) << "found gone within a second";
        EXPECT_EQ(run.master().PanelName, "LevelCompletPanel");
        EXPECT_EQ(run.runtime.prefs().get_int(keys::CURRENTWAVE, 0), 7 + static_cast<int>(wave));
        run.frames(1);
        EXPECT_TRUE(run.shown("/Canvas/LevelComplete"));
        EXPECT_EQ(run.text("/Canvas/GamePlay/Wave"), std::to_string(7 + wave));
        // NextWave counts from one: it reads 2, 3 and 4 after the first three waves and 1 after
        // the fourth, while the stored number goes on from 7 to 11.
        EXPECT_EQ(spawner(run).NextWave(), wave == 4 ? 1 : static_cast<int>(wave) + 1);
        // Leaves the level-complete screen, so the next round can check that it appears again.
        run.call("/GameManager#GameMaster.Next");
    }
    EXPECT_EQ(run.logged("ALL WAVES COMPLETE! Looping..."), 1u);
    EXPECT_EQ(run.logged("Spawning Wave: Lull"), 1u);
    EXPECT_EQ(run.times_logged("Spawning Enemy: Grunt").size(), 6u) << "the empty wave placed nothing";
    // The 5 s countdown has to pass before the first wave returns, so 6 s is enough.
    ASSERT_TRUE(run.run_until([&] { return run.logged("Spawning Wave: Scouts") == 2; }, 6.0));
}

TEST(WaveSpawner, AnEmptySpawnPointPlacesNothingButTheWavesGoOn) {
    MissionRun run("Mission");
    run.frames(1);
    // Swaps the list for a single empty entry during the countdown, before anything is placed.
    // Each of the three enemies then reports point 0.
    spawner(run).spawnPoints.assign(1, {});
    ASSERT_TRUE(run.run_until([&] { return spawner(run).State() == SpawnState::WAITING; }, 20.0));
    EXPECT_EQ(run.trace.matching({R"("level":"error")", "spawn point 0 is empty, so Grunt is not placed"}).size(), 3u);
    EXPECT_TRUE(run.runtime.world().find_all_with_tag("Enemy").empty());
    ASSERT_TRUE(run.run_until([&] { return run.logged("Wave Completed!") == 1; }, 1.1)) << "and is cleared";
}

TEST(WaveSpawner, CountdownsStandStillWhileTimeIsStopped) {
    MissionRun run("Mission");
    run.player().set_hit_points(0.0f);
    // Ten seconds is twice the countdown, but zero hit points have stopped game time.
    run.run(10.0);
    EXPECT_EQ(run.times_logged("Spawning Wave: Scouts").size(), 0u);
}

}  // namespace
