#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shooter/NpcDamage.h"
#include "engine/shooter/Weapon.h"
#include "tests/engine/shooter/ShooterArena.h"

namespace shooter_test {
namespace {

// The player at the origin facing the dummy 8 m ahead, the sidearm in hand
// (25 a round, 3 rounds a second, 12 in the magazine, 1.2 s to reload).
struct Range : ShooterArena {
    Range() {
        object("/Dummy").set_active(true);
        player = &place_player();
        frames(1);
        sidearm = player->weapon();
        dummy = object("/Dummy").get_component<NpcDamage>();
    }
    // Pulls the trigger in every frame for `s` seconds.
    void hold_trigger(double s) {
        for (long frame = std::lround(s * 60.0); frame > 0; --frame) {
            player->fire();
            frames(1);
        }
    }
    std::vector<std::string> shots() const { return trace.events("shot"); }

    FpsPlayer* player = nullptr;
    Weapon* sidearm = nullptr;
    NpcDamage* dummy = nullptr;
};

TEST(Weapon, RoundsFollowTheCentreRayAtTheFireRateAndHurtWhatTheyHit) {
    Range range;
    ASSERT_EQ(range.sidearm, &range.component<Weapon>("/Player/Camera/Sidearm"));
    range.hold_trigger(1.0);
    // Frames 0, 20 and 40 of the second: a round every third of a second,
    // through the trigger zone on the way.
    ASSERT_EQ(range.shots().size(), 3u) << range.trace.text();
    EXPECT_NE(range.shots()[0].find(R"("weapon":"/Player/Camera/Sidearm","hit":"/Dummy")"), std::string::npos)
        << range.shots()[0];
    EXPECT_FLOAT_EQ(range.dummy->hit_points(), 25.0f);
    EXPECT_EQ(range.trace.matching({R"("event":"health")", R"("path":"/Dummy")"}).size(), 3u);
    EXPECT_EQ(range.sidearm->rounds_in_magazine(), 9);

    // Looking away, a round flies over the floor's edge into nothing.
    range.player->look(180.0f, -10.0f);
    range.frames(30);
    range.player->fire();
    ASSERT_EQ(range.shots().size(), 4u);
    EXPECT_NE(range.shots()[3].find(R"("hit":"none")"), std::string::npos) << range.shots()[3];
    EXPECT_FLOAT_EQ(range.dummy->hit_points(), 25.0f);

    // Looking down, it hits the floor, which nothing hurts.
    range.player->look(0.0f, 80.0f);
    range.frames(30);
    range.player->fire();
    EXPECT_NE(range.shots().back().find(R"("hit":"/Floor")"), std::string::npos) << range.shots().back();
    EXPECT_TRUE(range.errors().empty()) << range.trace.text();
}

TEST(Weapon, AnEmptyMagazineClicksUntilAReloadHasRunItsTime) {
    Range range;
    range.hold_trigger(12.0 / 3.0 + 1.0);
    EXPECT_EQ(range.shots().size(), 12u);
    EXPECT_EQ(range.sidearm->rounds_in_magazine(), 0);
    EXPECT_TRUE(range.dummy->dead());

    range.player->reload();
    EXPECT_TRUE(range.sidearm->reloading());
    range.hold_trigger(1.1);
    EXPECT_EQ(range.shots().size(), 12u) << "no round while reloading";
    EXPECT_EQ(range.sidearm->rounds_in_magazine(), 0);
    range.frames(7);
    EXPECT_FALSE(range.sidearm->reloading());
    EXPECT_EQ(range.sidearm->rounds_in_magazine(), 12);
    range.player->fire();
    EXPECT_EQ(range.shots().size(), 13u);

    // Putting the weapon away breaks the reload off; a full magazine needs none.
    range.player->reload();
    EXPECT_TRUE(range.sidearm->reloading());
    range.object("/Player/Camera/Sidearm").set_active(false);
    range.object("/Player/Camera/Sidearm").set_active(true);
    range.seconds(2.0);
    EXPECT_FALSE(range.sidearm->reloading());
    EXPECT_EQ(range.sidearm->rounds_in_magazine(), 11);
    range.sidearm->reload();
    range.seconds(1.3);
    range.sidearm->reload();
    EXPECT_FALSE(range.sidearm->reloading());
    EXPECT_EQ(range.sidearm->rounds_in_magazine(), 12);
}

}  // namespace
}  // namespace shooter_test
