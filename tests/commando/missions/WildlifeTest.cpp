/*
 * Checks how the deer and the dinosaur pick their movement and clip, stroll between waypoints,
 * bite, die and pay coins. The tests load a small scene, place the player at a chosen distance or
 * call ApplyDamage, step frames, and then read the creature's fields, its agent's speed and the
 * trace. Several checks count events in the trace, so where earlier events would spoil the count
 * the trace is cleared first. Timings are checked to within a frame, because the creatures act
 * once a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commando/missions/DeerAi.h"
#include "commando/missions/DinoAi.h"
#include "core/PrefKeys.h"
#include "core/ScoreManager.h"
#include "engine/animation/Animation.h"
#include "engine/core/World.h"
#include "engine/motion/NavMeshAgent.h"
#include "tests/commando/missions/MissionRun.h"

namespace {

using mission_test::MissionRun;

// The length in seconds of one frame at 60 frames a second, used as the tolerance of the timing
// checks.
constexpr double frame = 1.0 / 60;

// Looks the creature up by the base class, so the same helper serves both the dinosaur and the
// deer.
WildlifeAi& creature(MissionRun& run, const std::string& path) { return run.component<WildlifeAi>(path); }

// Puts the player `d` along x from the creature, at its height, so that
// the distance is exactly d.
void player_at(MissionRun& run, const std::string& creature_path, float d) {
    const engine::Vec3 at = run.object(creature_path).transform().position();
    run.object("/Player").transform().set_position(engine::Vec3{at.x + d, at.y, at.z});
}

TEST(Wildlife, EachFrameChoosesFromTheDistanceAndTheHitState) {
    struct Case {
        const char* path;
        const char* clips;  // where the creature's clips play
        int hit_state;
        float distance;
        const char* clip;  // nullptr: nothing changes in that frame
        float speed;
    };
    // The rows sit on both sides of the limits. A dinosaur in hit state 1 walks at 36 m but
    // changes nothing at exactly 35 m, and in hit state 3 it changes nothing at 10 m but attacks
    // at 9 m. In the rows with no clip the speed of 0 is a filler that is not compared.
    const Case cases[] = {
        {"/Dino", "/Dino", 1, 36.0f, "walk", 3.0f},   {"/Dino", "/Dino", 1, 35.0f, nullptr, 0},
        {"/Dino", "/Dino", 1, 20.0f, "run", 6.0f},    {"/Dino", "/Dino", 1, 10.0f, nullptr, 0},
        {"/Dino", "/Dino", 1, 5.0f, "shoot", 0.0f},   {"/Dino", "/Dino", 2, 80.0f, "run", 6.0f},
        {"/Dino", "/Dino", 3, 10.0f, nullptr, 0},     {"/Dino", "/Dino", 3, 9.0f, "shoot", 0.0f},
        {"/Deer", "/Deer/Model", 1, 31.0f, "walk", 4.5f}, {"/Deer", "/Deer/Model", 1, 30.0f, nullptr, 0},
        {"/Deer", "/Deer/Model", 1, 25.0f, "run", 6.5f},  {"/Deer", "/Deer/Model", 1, 20.0f, nullptr, 0},
        {"/Deer", "/Deer/Model", 1, 15.0f, "run", 5.5f},  {"/Deer", "/Deer/Model", 2, 200.0f, "run", 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " hit state " + std::to_string(c.hit_state) + " at " +
                     std::to_string(c.distance));
        MissionRun run("Wildlife");  // the first frame draws a waypoint and changes nothing else
        // Sets the hit state directly, so the row tests the choice alone, without the log lines
        // and other effects of real hits.
        creature(run, c.path).BulletHit = c.hit_state;
        player_at(run, c.path, c.distance);
        // Drops the events of the boot and the first frame, so that a fade found below comes from
        // the one frame under test.
        run.trace.clear();
        run.frames(1);
        const auto& agent = run.component<engine::NavMeshAgent>(c.path);
        const auto fades = run.trace.matching({R"("event":"anim")", "\"path\":\"" + std::string(c.clips) + "\""});
        if (c.clip == nullptr) {
            // The message is built only when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(fades.empty()) << fades.front();
            EXPECT_EQ(agent.speed(), 3.5f) << "the agent's own speed";
            continue;
        }
        EXPECT_TRUE(run.component<engine::Animation>(c.clips).is_playing(c.clip));
        EXPECT_EQ(agent.speed(), c.speed);
    }
}

// The player stays 100 m off, so the deer strolls throughout.
TEST(Wildlife, AStrollHoldsEachWaypointForACountOfFramesAndIdlesOnArrival) {
    // Frames from the first draw to the next, for the same seed at two frame rates.
    std::vector<int> held;
    for (const int fps : {60, 30}) {
        SCOPED_TRACE(fps);
        MissionRun run("Wildlife");
        run.runtime.time().set_target_frame_rate(fps);
        // A reference into this run's scene, so it is good only inside this pass of the loop.
        WildlifeAi& deer = creature(run, "/Deer");
        ASSERT_GE(deer.timethink, 200) << "the first frame draws";
        ASSERT_LE(deer.timethink, 399);
        int frames = 0;
        // The count drops by one a frame, and the loop ends at the first frame in which it does
        // not drop, which is the next draw. Starting from one more than the current count lets the
        // first pass in.
        for (int left = deer.timethink + 1; deer.timethink < left; ++frames) {
            // Ends the test if the count keeps falling without a new draw, which would otherwise
            // loop for ever.
            ASSERT_LE(frames, 400);
            left = deer.timethink;
            run.frames(1);
        }
        // The smallest draw is 200, and the frame that draws again is counted too, which gives at
        // least 201.
        EXPECT_GE(frames, 201);
        held.push_back(frames);
    }
    EXPECT_EQ(held[0], held[1]) << "counted in frames, so it lasts twice as long at 30 frames a second";

    MissionRun run("Wildlife");
    run.runtime.time().set_target_frame_rate(30);
    WildlifeAi& deer = creature(run, "/Deer");
    // At 30 frames a second the 20 s allowed below use up about 600 of these, so no new draw can
    // cut the walk short.
    deer.timethink = 100000;  // keeps the waypoint it drew until it gets there
    run.frames(1);
    // Makes sure the deer starts outside the 2 m arrival distance, or the wait below would pass
    // without any walking.
    ASSERT_GT(deer.distance, 2.0f);
    ASSERT_TRUE(run.run_until([&] { return deer.distance < 2.0f; }, 20.0));
    // One more frame gives the deer the chance to act on the short distance before its clip and
    // speed are read.
    run.frames(1);
    EXPECT_TRUE(run.component<engine::Animation>("/Deer/Model").is_playing("idle"));
    EXPECT_EQ(run.component<engine::NavMeshAgent>("/Deer").speed(), 0.0f);

    // A waypoint the scene lacks keeps the creature on its course while its count runs down.
    deer.targetPosition = nullptr;
    const int left = deer.timethink;
    // The fade to idle on arrival is already in the trace and would break the check for no new
    // animation events.
    run.trace.clear();
    run.frames(3);
    EXPECT_EQ(deer.timethink, left - 3);
    EXPECT_TRUE(run.component<engine::Animation>("/Deer/Model").is_playing("idle"));
    EXPECT_TRUE(run.trace.matching({R"("event":"anim")", R"("path":"/Deer/Model")"}).empty());
    EXPECT_TRUE(run.trace.matching({R"("level":"error")"}).empty()) << run.trace.text();
}

TEST(Wildlife, ADinosaurInReachBitesWhenItsCounterPassesTheDelayAndSoundsOnlyWithSoundOn) {
    // Only the exact text True turns the bite sound on. An empty value and a lower-case true both
    // leave it off, while the bites and their damage stay the same.
    for (const char* sound : {"True", "", "true"}) {
        SCOPED_TRACE(std::string("SoundOn=") + sound);
        MissionRun run("Wildlife", {.prefs = {{std::string(keys::SoundOn), sound}}});
        // Three seconds is more than the 2.11 s delay, so the counter is already past it when the
        // player arrives.
        run.run(3.0);  // far away: the counter grows all the same
        player_at(run, "/Dino", 5.0f);
        const double arrived = run.runtime.time().time();
        run.run(5.0);
        std::vector<double> bites;
        for (const std::string& line : run.trace.matching({R"("event":"health")", R"("path":"/Player")"}))
            bites.push_back(MissionRun::time_of(line));
        // Bites fall about 0.02, 2.13 and 4.25 s after the player arrives, and a fourth would come
        // after 6.3 s, outside the 5 s run.
        ASSERT_EQ(bites.size(), 3u);
        // Half a frame of tolerance singles out one frame: a bite one frame earlier or later would
        // fail.
        EXPECT_NEAR(bites[0], arrived + frame, frame / 2) << "the first attack frame bites";
        for (std::size_t i = 1; i < bites.size(); ++i) {
            // The gap must exceed the delay but by less than a frame. At 60 frames a second 2.11 s
            // is 126.6 frames, so the next bite comes after 127 frames, or about 2.117 s.
            EXPECT_GT(bites[i] - bites[i - 1], 2.11);
            EXPECT_LT(bites[i] - bites[i - 1], 2.11 + frame);
        }
        EXPECT_EQ(run.player().hit_points(), 70.0f);
        EXPECT_EQ(run.count({R"("event":"audio")", R"("path":"/Dino")", R"("call":"one_shot")", R"("clip":"Bite")"}),
                  std::string(sound) == "True" ? 3u : 0u);
    }
}

TEST(Wildlife, ADeadCreaturePaysOnceAndGoesAfter4_4s) {
    struct Case {
        const char* path;
        const char* clips;
        int hits;
        int coins;
    };
    for (const Case c : {Case{"/Dino", "/Dino", 3, 20}, Case{"/Deer", "/Deer/Model", 2, 50}}) {
        SCOPED_TRACE(c.path);
        MissionRun run("Wildlife");
        const std::string kind = c.hits == 3 ? "DinoAi" : "DeerAi";
        // Gives all hits but the last: two for the dinosaur, one for the deer.
        for (int hit = 1; hit < c.hits; ++hit) run.call(std::string(c.path) + "#" + kind + ".ApplyDamage");
        // Half a second of frames in which a creature that died or paid too early would show up in
        // the score.
        run.frames(30);
        EXPECT_EQ(run.component<ScoreManager>("/GameManager").score, 0) << "alive until the last hit";
        run.call(std::string(c.path) + "#" + kind + ".ApplyDamage");
        const double died = run.runtime.time().time();
        run.call(std::string(c.path) + "#" + kind + ".ApplyDamage");
        EXPECT_EQ(run.logged("Got hit"), static_cast<std::size_t>(c.hits + 1)) << "a hit past death still logs";
        // After four calls the dinosaur reads 4, and after three the deer reads 3.
        EXPECT_EQ(creature(run, c.path).BulletHit, c.hits + 1);
        EXPECT_TRUE(run.component<engine::Animation>(c.clips).is_playing("die"));
        EXPECT_EQ(run.component<engine::NavMeshAgent>(c.path).speed(), 0.0f);
        // Stops one frame short of 4.4 s after death, taking off whatever time has passed since
        // then. The creature must still be there now and be gone two frames later, which brackets
        // the removal.
        run.run(4.4 - (run.runtime.time().time() - died) - frame);
        EXPECT_NE(run.runtime.world().find_by_path(c.path), nullptr);
        EXPECT_EQ(run.component<ScoreManager>("/GameManager").score, c.coins);
        EXPECT_EQ(run.count({R"("event":"pref")", R"("key":"HightScore")"}), 2u) << "0 at start, then the coins once";
        run.frames(2);
        EXPECT_EQ(run.runtime.world().find_by_path(c.path), nullptr);
    }
}

TEST(Wildlife, ACreatureAloneStrollsAndStillPaysItsCoins) {
    MissionRun run("Stray");
    // The quotes in the message are escaped because the trace holds it as JSON text, so the raw
    // string has to carry the backslashes.
    EXPECT_EQ(run.trace.matching({R"("level":"error")", R"(no object tagged \"Player\")"}).size(), 1u)
        << run.trace.text();
    EXPECT_EQ(run.trace.matching({R"("level":"warning")", "no Waypoint1, Waypoint2, Waypoint3"}).size(), 1u);
    EXPECT_EQ(run.trace.matching({R"("level":"warning")", "its NpcDamage has dies_at_zero on"}).size(), 1u);
    run.run(1.0);
    // Three hits kill the dinosaur, as in the test above, though here there is no player and no
    // GameManager.
    for (int hit = 0; hit < 3; ++hit) run.call("/Dino#DinoAi.ApplyDamage");
    run.frames(1);
    EXPECT_EQ(run.component<ScoreManager>("/Wallet").score, 20) << "the scene's wallet takes the coins";
    EXPECT_EQ(run.trace.matching({R"("level":"warning")", R"(no object \"GameManager\")"}).size(), 1u);
    // Counted again at the end: the missing player is reported once, not again in each frame, and
    // the death adds no error.
    EXPECT_EQ(run.trace.matching({R"("level":"error")"}).size(), 1u) << run.trace.text();
}

}  // namespace
