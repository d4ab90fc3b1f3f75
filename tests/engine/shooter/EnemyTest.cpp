/*
 * Puts shipped and test soldiers up against the player in a simulated arena and checks how they
 * chase, strike, shoot, reload under cover and die. A case builds a fresh ShooterArena, places the
 * two, steps game time and then judges the outcome from positions, hit points, coins and above all
 * the event trace. hurt_at and shot_times turn trace lines into game times, so counts and
 * intervals are measured in simulated seconds and not on the wall clock. Where a test checks
 * several moments, the steps add up, so changing one wait shifts the checks after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PrefKeys.h"
#include "engine/motion/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/shooter/Enemy.h"
#include "engine/shooter/NpcDamage.h"
#include "tests/engine/shooter/ShooterArena.h"

namespace shooter_test {
namespace {

// Game times of the player's hit point changes.
std::vector<double> hurt_at(const ShooterArena& arena) {
    std::vector<double> times;
    for (const std::string& line : arena.trace.matching({R"("event":"health")", R"("path":"/Player")"})) {
        // The key with its quotes and colon is 7 characters long, so this points at the first
        // digit, and stod stops by itself at the comma after the number. A matched line must carry
        // a time field.
        const auto at = line.find(R"("time":)") + 7;
        times.push_back(std::stod(line.substr(at)));
    }
    return times;
}

TEST(Enemy, WalksToThePlayerAndAttacksAtItsRateWhileInRange) {
    ShooterArena arena;
    FpsPlayer& player = arena.place_player(0, 0);
    // Its rifle put away, it fights hand to hand.
    arena.place("Commando/Soldier", "Soldier", {0, 0, -15});
    arena.object("/Soldier/Rifle").set_active(false);
    // After 3 s it has walked at most 10.5 of the 15 m, so 4.5 m are left, still outside the 2.5 m
    // checked below.
    arena.seconds(3.0);
    EXPECT_TRUE(hurt_at(arena).empty()) << "15 m at 3.5 m/s is more than 3 s away";
    // Six seconds would cover 21 m, more than the whole way, so a gap that stays above 1.5 m shows
    // that it stopped and did not walk on into the player.
    arena.seconds(3.0);
    const float gap = distance(arena.position("/Soldier"), arena.position("/Player"));
    EXPECT_LE(gap, 2.5f);
    EXPECT_GT(gap, 1.5f) << "it stops at its attack range";

    const std::vector<double> first = hurt_at(arena);
    ASSERT_FALSE(first.empty());
    arena.seconds(4.0);
    const std::vector<double> attacks = hurt_at(arena);
    // Four seconds at one attack a second add exactly four, wherever in its cycle the first wait
    // ended. It asserts because the intervals and hit points below build on this count.
    ASSERT_EQ(attacks.size(), first.size() + 4) << arena.trace.text();
    for (std::size_t i = 1; i < attacks.size(); ++i) EXPECT_NEAR(attacks[i] - attacks[i - 1], 1.0, 1e-6);
    // Each attack takes 10 of the player's 100 points: with three attacks in the first 6 s there
    // are seven by now, which leaves 30.
    EXPECT_FLOAT_EQ(player.hit_points(), 100.0f - 10.0f * static_cast<float>(attacks.size()));

    // The player walks off: it follows, and attacks only once back in range.
    player.object().transform().set_position({0, 0.9f, 15});
    // The player is now some 17 m away and one second closes only 3.5 m of that, so a new attack
    // here would have been made out of range.
    arena.seconds(1.0);
    EXPECT_EQ(hurt_at(arena).size(), attacks.size());
    EXPECT_TRUE(arena.errors().empty()) << arena.trace.text();
}

// Game times of the rounds fired by `weapon`, and of those that hit the player.
std::vector<double> shot_times(const ShooterArena& arena, const std::string& weapon, bool hits_only = false) {
    std::vector<double> times;
    // Without hits_only this repeats the event pattern, so the third filter drops nothing; with
    // it, only rounds that struck the player are left.
    const std::string hit = hits_only ? R"("hit":"/Player")" : R"("event":"shot")";
    // The weapon is matched by its full path with the closing quote, so a longer path that merely
    // begins the same does not count.
    for (const std::string& line : arena.trace.matching({R"("event":"shot")", "\"weapon\":\"" + weapon + "\"", hit})) {
        const auto at = line.find(R"("time":)") + 7;
        times.push_back(std::stod(line.substr(at)));
    }
    return times;
}

// A soldier 10 m off in the open stands, faces the player and shoots on its
// rifle's fire rate (2 a second), each round traced; the spread makes some
// miss, a sure shot (spread 0) misses none; each hit takes the rifle's damage.
TEST(Enemy, ShootsThePlayerItSeesWithinRangeOnItsFireRate) {
    struct Case {
        const char* template_path;
        bool all_hit;
    };
    for (const Case& c : {Case{"Commando/Soldier", false}, Case{"SureShot", true}}) {
        SCOPED_TRACE(c.template_path);
        ShooterArena arena;
        FpsPlayer& player = arena.place_player(0, 0);
        arena.place(c.template_path, "Soldier", {0, 0, -10});
        arena.seconds(5.0);
        const std::vector<double> shots = shot_times(arena, "/Soldier/Rifle");
        // Ten rounds in 5 s at one every 0.5 s leave no slack for a late start: the first has to
        // go off within the first half second.
        ASSERT_EQ(shots.size(), 10u) << arena.trace.text();
        for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 0.5, 1e-6);
        const std::size_t hits = shot_times(arena, "/Soldier/Rifle", true).size();
        EXPECT_GT(hits, 0u);
        // Compares two truths: the sure shot must hit with all ten, while the ordinary soldier
        // must miss at least once. The check above rules out that it misses with all.
        EXPECT_EQ(hits == shots.size(), c.all_hit) << hits;
        // At 1.2 points a hit, ten hits would leave the player 88, so it outlives the whole run.
        EXPECT_FLOAT_EQ(player.hit_points(), 100.0f - 1.2f * static_cast<float>(hits));
        EXPECT_NEAR(arena.position("/Soldier").z, -10.0f, 1.0f) << "it stands to shoot";
        EXPECT_TRUE(arena.errors().empty()) << arena.trace.text();
    }
}

// Out of the rifle's range (35 m) or behind the wall a sure shot does not
// shoot but comes closer, and hits once it sees the player.
TEST(Enemy, HoldsItsFireUntilThePlayerIsInRangeAndInSight) {
    struct Case {
        const char* name;
        Vec3 player;
        Vec3 soldier;
    };
    // The first pair stands 37 m apart, 2 m beyond the range. The second is only 7 m apart, well
    // within it, so there the wall alone can hold the fire.
    for (const Case& c : {Case{"out of range", {0, 0, -18}, {0, 0, 19}}, Case{"behind the wall", {-3, 0, 9}, {-3, 0, 16}}}) {
        SCOPED_TRACE(c.name);
        ShooterArena arena;
        arena.place_player(c.player.x, c.player.z);
        arena.place("SureShot", "Soldier", c.soldier);
        // Long enough to see the soldier move, but too short for it to make up the 2 m that keep
        // the first case out of range.
        arena.seconds(0.5);
        EXPECT_TRUE(shot_times(arena, "/Soldier/Rifle").empty()) << arena.trace.text();
        EXPECT_GT(distance(arena.position("/Soldier"), c.soldier), 0.5f) << "it comes for the player";
        arena.seconds(8.0);
        EXPECT_FALSE(shot_times(arena, "/Soldier/Rifle", true).empty()) << arena.trace.text();
    }
}

// With its magazine empty (20 rounds, 10 s) it reloads for 3 s: the soldier
// goes behind the wall, out of the player's sight, and comes out again to
// fight; the ragdoll soldier holds its position. Neither shoots meanwhile.
TEST(Enemy, TakesCoverWhileReloadingOrHoldsPosition) {
    struct Case {
        const char* template_path;
        bool takes_cover;
    };
    for (const Case& c : {Case{"Commando/Soldier", true}, Case{"Commando/RagdollSoldier", false}}) {
        SCOPED_TRACE(c.template_path);
        ShooterArena arena;
        arena.place_player(0, 0);
        arena.place(c.template_path, "Soldier", {0, 0, 10});
        const std::string rifle = "/Soldier/Rifle";
        // One round every half second from the start puts the twentieth at about 9.5 s, so 9.9 s
        // sees the magazine just emptied.
        arena.seconds(9.9);
        ASSERT_EQ(shot_times(arena, rifle).size(), 20u) << arena.trace.text();
        const Vec3 stood = arena.position("/Soldier");
        // This makes 12.3 s. Even counted from the last round at 9.5 s, a 3 s reload runs until
        // 12.5 s, so the check falls inside it.
        arena.seconds(2.4);
        EXPECT_EQ(shot_times(arena, rifle).size(), 20u) << "reloading";
        const Vec3 reloaded = arena.position("/Soldier");
        if (c.takes_cover) {
            // It started at z 10, on the player's side, so a z above 12.5 means it went round to
            // the far side.
            EXPECT_GT(reloaded.z, 12.5f) << "behind the wall, across from the player";
        } else {
            EXPECT_LT(distance(stood, reloaded), 0.1f);
        }
        arena.seconds(4.0);
        EXPECT_GT(shot_times(arena, rifle, true).size(), 0u) << "back in the fight";
        // One magazine holds 20, so a higher count proves that the reload finished and filled it
        // again.
        EXPECT_GT(shot_times(arena, rifle).size(), 20u);
    }
}

TEST(Enemy, EitherDeathPaysOnceCountsTheKillAndLeavesNoTaggedEnemy) {
    struct Case {
        const char* template_path;
        const char* death;
        // With nullopt no count is stored beforehand and the kill must bring it to 1; with 41 it
        // must go on to 42 and not start afresh.
        std::optional<std::int32_t> stored_kills;
    };
    for (const Case& c :
         {Case{"Commando/Soldier", "plain", std::nullopt}, Case{"Commando/RagdollSoldier", "ragdoll", 41}}) {
        SCOPED_TRACE(c.template_path);
        ShooterArena arena;
        if (c.stored_kills) arena.runtime.prefs().set_int(keys::EnemyKilled, *c.stored_kills);
        arena.place_player(0, 0);
        SceneObject& soldier = arena.place(c.template_path, "Soldier", {0, 0, -15});
        arena.frames(2);
        const std::int32_t coins = arena.coins();
        ASSERT_EQ(arena.enemies_left(), 1);

        NpcDamage& damage = *soldier.get_component<NpcDamage>();
        // One hit of 60 must leave it alive; the second makes 120 and must kill.
        damage.take_damage(60.0f);
        arena.frames(1);
        EXPECT_EQ(arena.enemies_left(), 1) << "hurt, not dead";
        damage.take_damage(60.0f);
        arena.frames(1);
        EXPECT_EQ(arena.enemies_left(), 0);
        const std::vector<std::string> died = arena.trace.events("died");
        ASSERT_EQ(died.size(), 1u);
        // Path and death are matched as one piece, so the trace has to write these two fields next
        // to each other and in this order.
        EXPECT_NE(died[0].find(std::string(R"("path":"/Soldier","death":")") + c.death + "\""), std::string::npos)
            << died[0];
        EXPECT_EQ(arena.coins(), coins + 100);
        EXPECT_EQ(arena.runtime.prefs().get_int(keys::EnemyKilled), c.stored_kills.value_or(0) + 1);

        // Leaves time for a second payment or count to show up, and for the body to be removed.
        arena.seconds(2.0);
        EXPECT_EQ(arena.coins(), coins + 100) << "paid once";
        EXPECT_EQ(arena.runtime.prefs().get_int(keys::EnemyKilled), c.stored_kills.value_or(0) + 1);
        EXPECT_EQ(arena.runtime.world().find_by_path("/Soldier"), nullptr) << "the body is gone";
        EXPECT_EQ(arena.trace.events("died").size(), 1u);
        EXPECT_TRUE(arena.errors().empty()) << arena.trace.text();
    }
}

TEST(Enemy, ARagdollsPartsFallAsFreeBodiesAndGoAfterTheCorpseTime) {
    ShooterArena arena;
    arena.place_player(0, 0);
    SceneObject& soldier = arena.place("Commando/RagdollSoldier", "Soldier", {0, 0, -10});
    arena.frames(2);
    // Taken before the kill, while the head still hangs under the soldier; the fall is measured
    // from here.
    const Vec3 head = soldier.find_child("Head")->transform().position();
    soldier.get_component<NpcDamage>()->take_damage(100.0f);
    arena.frames(1);

    // A path with a single name is a root object, so finding it here shows that the head has left
    // the soldier.
    SceneObject* fallen = arena.runtime.world().find_by_path("/Head");
    ASSERT_NE(fallen, nullptr) << "the head is a free object of its own";
    RigidBody* body = fallen->get_component<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->is_kinematic());
    EXPECT_FLOAT_EQ(body->mass(), 8.0f);
    EXPECT_EQ(fallen->tag(), "Untagged");
    arena.seconds(3.0);
    EXPECT_LT(fallen->transform().position().y, head.y - 1.0f) << "it fell";
    EXPECT_GT(fallen->transform().position().y, 0.0f) << "onto the floor";
    // They must be here now, or their absence at the end would also pass for parts that never came
    // loose.
    for (const char* part : {"/Torso", "/ArmLeft", "/ArmRight", "/LegLeft", "/LegRight"})
        EXPECT_NE(arena.runtime.world().find_by_path(part), nullptr) << part;

    // With the 3 s above this makes 8.5 s after the death, just past the 8 s the parts stay.
    arena.seconds(5.5);
    for (const char* part : {"/Head", "/Torso", "/ArmLeft", "/ArmRight", "/LegLeft", "/LegRight"})
        EXPECT_EQ(arena.runtime.world().find_by_path(part), nullptr) << part << " stays for 8 s only";
}

}  // namespace
}  // namespace shooter_test
