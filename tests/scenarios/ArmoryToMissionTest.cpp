// The real armory and test mission, driven by their buttons: earn coins with
// a rewarded video, buy a weapon, take it into the remembered mission and
// find it in the player's hands there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commando/frontend/GunLockManagemnt.h"
#include "commando/frontend/WeaponSwitch.h"
#include "core/PrefKeys.h"
#include "engine/runtime/SceneManager.h"
#include "engine/shooter/WeaponInventory.h"
#include "tests/commando/ArmoryRun.h"

namespace {

using armory_test::ArmoryRun;

// Gives the index of the first line that contains all the parts, in whatever order they stand in
// it, or -1 if there is none.
long index_of(const std::vector<std::string>& lines, std::initializer_list<std::string_view> parts) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bool all = true;
        for (const std::string_view part : parts) all = all && lines[i].find(part) != std::string::npos;
        if (all) return static_cast<long>(i);
    }
    return -1;
}

TEST(ArmoryToMission, AWeaponBoughtWithVideoCoinsIsTheStartingWeaponOfTheMission) {
    ArmoryRun game({"video.rewardedVideo=finished"});
    game.open_armory(0, "MiddleEast");
    std::vector<std::string> models;
    // The names are copied as strings now, because they are compared after the mission has
    // replaced the armory scene.
    for (const auto& model : game.armory().weapon) models.push_back(model->name());

    // Two steps from weapon 0 lead to weapon 2, the number used for the stored keys further down.
    game.press("/Canvas/Next");
    game.press("/Canvas/Next");
    game.run(0.5);
    ASSERT_EQ(game.text("/Canvas/WeaponName"), "Carbine");
    ASSERT_EQ(game.text("/Canvas/Price"), "1500");
    EXPECT_FALSE(game.shown("/Canvas/Play"));
    // With no coins yet, this first attempt must be refused, which makes the later purchase depend
    // on the video's coins.
    game.press("/Canvas/Buy");
    EXPECT_TRUE(game.shown("/Canvas/NotEnough"));
    game.press("/Canvas/NotEnough");

    game.press("/Canvas/FreeCoins");
    game.run(1.0);
    // The video pays 2000, and the price of 1500 then leaves 500.
    EXPECT_EQ(game.coins(), 2000);
    game.press("/Canvas/Buy");
    game.frames(1);
    EXPECT_EQ(game.coins(), 500);
    // The indexed key marks weapon 2 as bought. It differs from the plain key, which holds the
    // number of the weapon taken along.
    EXPECT_EQ(game.runtime.prefs().get_int(keys::indexed(keys::currentWeapon, 2), 0), 1);
    EXPECT_EQ(game.text("/Canvas/Price"), "Unlocked");

    game.press("/Canvas/Play");
    EXPECT_TRUE(game.shown("/Canvas/Loading"));
    // The scene change is not complete as soon as Play is pressed, so frames have to run before
    // the current scene is checked.
    game.frames(2);
    ASSERT_EQ(game.runtime.scenes().current_name(), "MiddleEast");

    const auto& lines = game.trace.lines();
    const long credit = index_of(lines, {R"("event":"pref")", R"("key":"HightScore")", R"("value":2000)"});
    const long debit = index_of(lines, {R"("event":"pref")", R"("key":"HightScore")", R"("value":500)"});
    // The closing quote after the key keeps the indexed purchase key from matching here.
    const long chosen = index_of(lines, {R"("event":"pref")", R"("key":"currentWeapon")", R"("value":2)"});
    const long load = index_of(lines, {R"("event":"scene.load")", R"("name":"MiddleEast")"});
    // Only the first index needs this check: each later one must be greater than the one before,
    // so a missing line, at -1, fails the chain.
    ASSERT_GE(credit, 0) << game.trace.text();
    EXPECT_LT(credit, debit);
    EXPECT_LT(debit, chosen);
    EXPECT_LT(chosen, load);
    EXPECT_EQ(game.trace.matching({R"("event":"pref")", R"("key":"HightScore")", R"("value":2000)"}).size(), 1u)
        << "one finished video, one payment";

    const auto& player = game.component<engine::WeaponInventory>("/Player");
    // The player's inventory has its own numbering: the weapon that is number 2 in the armory is
    // number 4 here.
    EXPECT_EQ(player.starting_weapon(), 4);
    EXPECT_EQ(player.current(), 4);
    EXPECT_TRUE(game.shown("/Player/Camera/Carbine"));
    EXPECT_EQ(game.text("/Canvas/GamePlay/Ammo"), "30/30");
    const auto& lock = game.component<GunLockManagemnt>("/GameManager");
    ASSERT_EQ(lock.weaponObje.size(), models.size());
    for (std::size_t n = 0; n < models.size(); ++n) {
        SCOPED_TRACE(models[n]);
        EXPECT_EQ(lock.weaponObje[n]->object().name(), models[n]) << "the armory's and the mission's numbers agree";
        // Weapon 2 is the one just bought; 0 and 3 are owned without a purchase in this run.
        EXPECT_EQ(lock.weaponObje[n]->owned(), n == 0 || n == 2 || n == 3);
    }
    EXPECT_EQ(game.text("/Canvas/GamePlay/Coins"), "500");
    EXPECT_TRUE(game.logged("error").empty()) << game.trace.text();
    EXPECT_TRUE(game.logged("warning").empty()) << game.trace.text();
}

}  // namespace
