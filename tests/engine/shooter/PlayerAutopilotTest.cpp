#include <gtest/gtest.h>

#include <string>

#include "core/PrefKeys.h"
#include "engine/motion/NavMeshAgent.h"
#include "engine/prefs/Prefs.h"
#include "engine/shooter/NpcDamage.h"
#include "engine/trace/Trace.h"
#include "tests/AllocationCounter.h"
#include "tests/engine/shooter/ShooterArena.h"

namespace shooter_test {
namespace {

// Two soldiers coming for the player from either side, and the dummy hidden
// behind the wall, which the player sees only from round the wall's east end.
struct Skirmish : ShooterArena {
    Skirmish() {
        SceneObject& dummy = object("/Dummy");
        dummy.transform().set_position({0, 1, 20});
        dummy.set_active(true);
        player = &place_player(0, 0);
        place("Commando/Soldier", "West", {-12, 0, -10});
        place("Commando/RagdollSoldier", "East", {12, 0, -6});
        frames(1);
        player->set_autopilot(true);
    }
    FpsPlayer* player = nullptr;
};

TEST(PlayerAutopilot, KillsBothSoldiersThenWalksRoundTheWallToTheHiddenTarget) {
    Skirmish game;
    const std::int32_t coins = game.coins();
    bool through_the_wall = false;
    for (int frame = 0; frame < 60 * 12 && game.enemies_left() > 0; ++frame) game.frames(1);
    EXPECT_EQ(game.enemies_left(), 0) << game.trace.text();
    EXPECT_EQ(game.trace.events("died").size(), 2u);
    EXPECT_EQ(game.coins(), coins + 200);
    EXPECT_EQ(game.runtime.prefs().get_int(keys::EnemyKilled), 2);
    EXPECT_GT(game.player->hit_points(), 0.0f);

    const NpcDamage& dummy = game.component<NpcDamage>("/Dummy");
    for (int frame = 0; frame < 60 * 20 && !dummy.dead(); ++frame) {
        game.frames(1);
        const Vec3 at = game.position("/Player");
        if (at.z > 11.0f && at.z < 13.0f && at.x > -12.5f && at.x < 6.4f) through_the_wall = true;
    }
    EXPECT_TRUE(dummy.dead());
    EXPECT_FALSE(through_the_wall);
    EXPECT_GT(game.position("/Player").x, 6.0f) << "it had to go round the east end to see the dummy";
    EXPECT_TRUE(game.errors().empty()) << game.trace.text();
}

TEST(PlayerAutopilot, ARunReplaysEventForEvent) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
        Skirmish game;
        game.seconds(8.0);
        ASSERT_FALSE(game.trace.events("shot").empty());
        if (run == 0)
            first = game.trace.text();
        else
            EXPECT_EQ(game.trace.text(), first);
    }
}

// A target at 0 hit points that lives on is shot at until it is finished.
TEST(PlayerAutopilot, KeepsFiringAtATargetAt0HitPointsUntilItIsDead) {
    ShooterArena arena;
    arena.object("/Beast").set_active(true);
    NpcDamage& beast = arena.component<NpcDamage>("/Beast");
    beast.take_damage(50.0f);
    FpsPlayer& player = arena.place_player();
    arena.frames(1);
    player.set_autopilot(true);
    const std::string at_beast = R"("hit":"/Beast")";
    arena.seconds(2.0);
    EXPECT_GE(arena.trace.matching({R"("event":"shot")", at_beast}).size(), 3u) << arena.trace.text();
    const std::int32_t coins = arena.coins();

    beast.finish();
    arena.trace.clear();
    arena.seconds(2.0);
    EXPECT_TRUE(arena.trace.matching({R"("event":"shot")", at_beast}).empty()) << arena.trace.text();
    EXPECT_EQ(arena.coins(), coins + 100);
}

// The bulwark, 2 m wide and 6 m ahead, seen by an autopilot that aims off by
// up to `aim_error` degrees (its sides are 9.5 degrees off the middle, its
// foot 14 degrees down).
struct Marksman : ShooterArena {
    Marksman(float reaction_time, float aim_error, std::uint32_t seed = 1)
        : ShooterArena(seeded(seed)) {
        object("/Bulwark").set_active(true);
        player = &place_player();
        player->set_autopilot_reaction_time(reaction_time);
        player->set_autopilot_aim_error(aim_error);
        frames(1);
        player->set_autopilot(true);
    }
    static RuntimeOptions seeded(std::uint32_t seed) {
        RuntimeOptions options = default_options();
        options.seed = seed;
        return options;
    }
    std::size_t hits() const { return trace.matching({R"("event":"shot")", R"("hit":"/Bulwark")"}).size(); }
    std::size_t shots() const { return trace.events("shot").size(); }
    FpsPlayer* player = nullptr;
};

TEST(PlayerAutopilot, AimsOffByUpToItsAimErrorSoRoundsMissSometimes) {
    struct Case {
        float aim_error;
        bool some_miss;
    };
    for (const Case& c : {Case{0.0f, false}, Case{3.0f, false}, Case{25.0f, true}}) {
        Marksman game(0.0f, c.aim_error);
        game.seconds(3.0);
        ASSERT_GE(game.shots(), 5u) << c.aim_error << "\n" << game.trace.text();
        EXPECT_EQ(game.hits() < game.shots(), c.some_miss) << c.aim_error << "\n" << game.trace.text();
        EXPECT_GT(game.hits(), 0u) << c.aim_error;
    }
}

TEST(PlayerAutopilot, ItsMissesFollowTheSeed) {
    const auto misses = [](std::uint32_t seed) {
        Marksman game(0.0f, 25.0f, seed);
        game.seconds(3.0);
        return game.trace.matching({R"("event":"shot")", R"("hit":"none")"});
    };
    EXPECT_EQ(misses(3), misses(3));
    EXPECT_NE(misses(3), misses(4));
}

// The first round leaves no sooner than the reaction time after the target
// comes into sight, and no later than the turn and the weapon allow.
TEST(PlayerAutopilot, AnswersATargetNewInSightAfterItsReactionTime) {
    for (const float reaction_time : {0.0f, 0.4f, 1.0f}) {
        Marksman game(reaction_time, 0.0f);
        const double seen_at = game.runtime.time().time();
        while (game.shots() == 0 && game.runtime.time().time() < seen_at + 3.0) game.frames(1);
        const double first_shot = game.runtime.time().time() - seen_at;
        EXPECT_GE(first_shot, reaction_time - 1e-6) << reaction_time;
        EXPECT_LE(first_shot, reaction_time + 0.1) << reaction_time;
    }
}

TEST(PlayerAutopilot, RefusesAReactionTimeOrAimErrorBelowZero) {
    Marksman game(-1.0f, -2.0f);
    EXPECT_EQ(game.player->autopilot_reaction_time(), 0.0f);
    EXPECT_EQ(game.player->autopilot_aim_error(), 0.0f);
    ASSERT_EQ(game.errors().size(), 2u) << game.trace.text();
    EXPECT_NE(game.errors()[0].find("autopilot_reaction_time -1.000000 is below 0"), std::string::npos);
    EXPECT_NE(game.errors()[1].find("autopilot_aim_error -2.000000 is below 0"), std::string::npos);
}

// Listens, so that every report of a shot or a hit is made, and keeps nothing.
struct EventCount final : TraceWriter {
    void write(const TraceEvent&) override { ++events; }
    std::int64_t events = 0;
};

TEST(PlayerAutopilot, AFightAllocatesNothingFrameByFrame) {
    ShooterArena game;
    game.runtime.trace().remove_writer(game.trace);
    EventCount listener;
    game.runtime.trace().add_writer(listener);
    SceneObject& bulwark = game.object("/Bulwark");
    bulwark.set_active(true);
    FpsPlayer& player = game.place_player(10, -19);
    // A sure, quick aim, so that every round of the window hits and is reported.
    player.set_autopilot_aim_error(0.0f);
    player.set_autopilot_reaction_time(0.0f);
    // Slow, so that they chase the player all through the window without reaching it.
    for (const Vec3& at : {Vec3{-19, 0, -19}, Vec3{19, 0, 19}})
        game.place("Commando/Soldier", "Soldier", at).get_component<NavMeshAgent>()->set_speed(0.5f);
    player.set_autopilot(true);
    // Past the walk up to the target (27 m off, beyond the engage distance)
    // and the player's body coming to rest, which moves it between the trees
    // of Bullet's broadphase: Bullet's own bookkeeping, once.
    game.seconds(4.0);
    const float hit_points = bulwark.get_component<NpcDamage>()->hit_points();

    const std::int64_t before = testing_support::allocations_on_this_thread();
    const std::int64_t events = listener.events;
    game.seconds(6.0);
    EXPECT_EQ(testing_support::allocations_on_this_thread() - before, 0);
    EXPECT_GE(listener.events - events, 2 * 13) << "each round traced as a shot and a hit";

    // Aiming, firing, reloading and the soldiers' chase all ran in the window.
    EXPECT_LE(bulwark.get_component<NpcDamage>()->hit_points(), hit_points - 13 * 25.0f) << "more than a magazine";
    EXPECT_EQ(game.enemies_left(), 2);
}

}  // namespace
}  // namespace shooter_test
