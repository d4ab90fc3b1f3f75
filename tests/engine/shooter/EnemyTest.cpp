/*
 * Runs soldiers against a player and checks the chase, the attack rate, the reward for a kill and
 * what becomes of the body. The tests place the player first, then a soldier, and advance game
 * time in frames or seconds. Results are read from hit points, coins, stored preferences, tagged
 * objects and the trace, so the counts depend on simulated time and not on the speed of the
 * machine.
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
    // The path is part of the filter because other objects trace health events as well.
    for (const std::string& line : arena.trace.matching({R"("event":"health")", R"("path":"/Player")"})) {
        // The 7 is the length of the searched key with its quotes and colon, so the position lands
        // on the first digit. stod then stops at the first character that is not part of the
        // number.
        const auto at = line.find(R"("time":)") + 7;
        times.push_back(std::stod(line.substr(at)));
    }
    return times;
}

TEST(Enemy, WalksToThePlayerAndAttacksAtItsRateWhileInRange) {
    ShooterArena arena;
    FpsPlayer& player = arena.place_player(0, 0);
    arena.place("Commando/Soldier", "Soldier", {0, 0, -15});
    // In 3 s the soldier covers at most 10.5 m, which leaves 4.5 m, still out of reach.
    arena.seconds(3.0);
    EXPECT_TRUE(hurt_at(arena).empty()) << "15 m at 3.5 m/s is more than 3 s away";
    arena.seconds(3.0);
    const float gap = distance(arena.position("/Soldier"), arena.position("/Player"));
    EXPECT_LE(gap, 2.5f);
    EXPECT_GT(gap, 1.5f) << "it stops at its attack range";

    const std::vector<double> first = hurt_at(arena);
    ASSERT_FALSE(first.empty());
    arena.seconds(4.0);
    const std::vector<double> attacks = hurt_at(arena);
    // One attack a second gives exactly four more in 4 s, wherever in its cycle the soldier was.
    ASSERT_EQ(attacks.size(), first.size() + 4) << arena.trace.text();
    for (std::size_t i = 1; i < attacks.size(); ++i) EXPECT_NEAR(attacks[i] - attacks[i - 1], 1.0, 1e-6);
    // Each attack takes 10 hit points, so seven of them would leave 30.
    EXPECT_FLOAT_EQ(player.hit_points(), 100.0f - 10.0f * static_cast<float>(attacks.size()));

    // The player walks off: it follows, and attacks only once back in range.
    player.object().transform().set_position({0, 0.9f, 15});
    // The player is now some 17 m from the soldier, which closes only about 3.5 m in this second,
    // so no attack may be added.
    arena.seconds(1.0);
    EXPECT_EQ(hurt_at(arena).size(), attacks.size());
    EXPECT_TRUE(arena.errors().empty()) << arena.trace.text();
}

TEST(Enemy, EitherDeathPaysOnceCountsTheKillAndLeavesNoTaggedEnemy) {
    struct Case {
        const char* template_path;
        const char* death;
        // The kill count saved before the fight; nullopt leaves the preference unset, and counting
        // must then start from 0.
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
        // The score is read before the fight so that the reward can be checked as a difference.
        const std::int32_t coins = arena.coins();
        ASSERT_EQ(arena.enemies_left(), 1);

        NpcDamage& damage = *soldier.get_component<NpcDamage>();
        // The first 60 must leave the soldier alive and the second must kill it, so its hit points
        // have to lie above 60 and not exceed 120.
        damage.take_damage(60.0f);
        arena.frames(1);
        EXPECT_EQ(arena.enemies_left(), 1) << "hurt, not dead";
        damage.take_damage(60.0f);
        arena.frames(1);
        EXPECT_EQ(arena.enemies_left(), 0);
        const std::vector<std::string> died = arena.trace.events("died");
        ASSERT_EQ(died.size(), 1u);
        EXPECT_NE(died[0].find(std::string(R"("path":"/Soldier","death":")") + c.death + "\""), std::string::npos)
            << died[0];
        EXPECT_EQ(arena.coins(), coins + 100);
        // A stored 41 becomes 42, and an unset count becomes 1.
        EXPECT_EQ(arena.runtime.prefs().get_int(keys::EnemyKilled), c.stored_kills.value_or(0) + 1);

        // More frames after the death would show a reward or a count that is repeated.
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
    // Copied before the killing blow, because afterwards the head is no longer a child of the
    // soldier.
    const Vec3 head = soldier.find_child("Head")->transform().position();
    soldier.get_component<NpcDamage>()->take_damage(100.0f);
    arena.frames(1);

    SceneObject* fallen = arena.runtime.world().find_by_path("/Head");
    ASSERT_NE(fallen, nullptr) << "the head is a free object of its own";
    RigidBody* body = fallen->get_component<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->is_kinematic());
    EXPECT_FLOAT_EQ(body->mass(), 8.0f);
    // Losing the enemy tag keeps the parts out of enemies_left().
    EXPECT_EQ(fallen->tag(), "Untagged");
    arena.seconds(3.0);
    EXPECT_LT(fallen->transform().position().y, head.y - 1.0f) << "it fell";
    EXPECT_GT(fallen->transform().position().y, 0.0f) << "onto the floor";
    for (const char* part : {"/Torso", "/ArmLeft", "/ArmRight", "/LegLeft", "/LegRight"})
        EXPECT_NE(arena.runtime.world().find_by_path(part), nullptr) << part;

    // With the 3 s above this makes about 8.5 s since the death, just past the 8 s the parts stay.
    arena.seconds(5.5);
    for (const char* part : {"/Head", "/Torso", "/ArmLeft", "/ArmRight", "/LegLeft", "/LegRight"})
        EXPECT_EQ(arena.runtime.world().find_by_path(part), nullptr) << part << " stays for 8 s only";
}

}  // namespace
}  // namespace shooter_test
