#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shooter/NpcDamage.h"
#include "tests/engine/shooter/ShooterArena.h"

namespace shooter_test {
namespace {

// Both targets start at 50 hit points and pay 1 coin for each hit they are
// told of and 100 when they die; three rounds of 30 take them to 0 on the
// second. /Mortal dies at 0; /Beast when it is told to finish, and its owner
// still hears of hits on its body after that.
TEST(NpcDamage, EveryHitOfALivingTargetCountsAndDeathComesOnce) {
    struct Case {
        const char* path;
        std::vector<std::int32_t> coins_after_each_round;
        std::vector<bool> dead_after_each_round;
        std::int32_t coins_after_finish;
    };
    const Case cases[] = {
        {"/Mortal", {1, 102, 102}, {false, true, true}, 102},
        {"/Beast", {1, 2, 3}, {false, false, false}, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ShooterArena arena;
        arena.object(c.path).set_active(true);
        NpcDamage& damage = arena.component<NpcDamage>(c.path);
        const std::int32_t coins = arena.coins();
        for (std::size_t round = 0; round < 3; ++round) {
            damage.take_damage(30.0f);
            EXPECT_EQ(arena.coins() - coins, c.coins_after_each_round[round]) << "round " << round + 1;
            EXPECT_EQ(damage.dead(), c.dead_after_each_round[round]) << "round " << round + 1;
            EXPECT_EQ(damage.hit_points(), round == 0 ? 20.0f : 0.0f);
        }
        damage.take_damage(0.0f);
        EXPECT_EQ(arena.coins() - coins, c.coins_after_each_round.back()) << "a round that does no harm is no hit";

        damage.finish();
        damage.finish();
        damage.take_damage(30.0f);
        EXPECT_TRUE(damage.dead());
        EXPECT_EQ(arena.coins() - coins, c.coins_after_finish) << "it dies once";
        EXPECT_EQ(arena.trace.matching({R"("event":"health")", "\"path\":\"" + std::string(c.path) + "\""}).size(),
                  2u)
            << "traced when the hit points change, not for the hits at 0";
        EXPECT_TRUE(arena.errors().empty()) << arena.trace.text();
    }
}

}  // namespace
}  // namespace shooter_test
