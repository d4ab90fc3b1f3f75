// The weapon lock of the test mission "MiddleEast" and the shooter
// framework's weapons under it.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "commando/frontend/GunLockManagemnt.h"
#include "core/PrefKeys.h"
#include "engine/prefs/Prefs.h"
#include "engine/shooter/WeaponInventory.h"
#include "tests/commando/ArmoryRun.h"

namespace {

using armory_test::ArmoryRun;

// The position is the armory's weapon number, and the names are those of the objects under the
// camera. Reordering the list would break the flags, the indexed keys and the comparison with the
// lock's own list.
const std::array<std::string, 8> weapons = {"Sidearm",      "CompactSMG",  "Carbine",       "PumpShotgun",
                                            "AssaultRifle", "BattleRifle", "MarksmanRifle", "LightMachineGun"};

engine::WeaponInventory& inventory(ArmoryRun& game) { return game.component<engine::WeaponInventory>("/Player"); }

std::vector<bool> owned(ArmoryRun& game) {
    std::vector<bool> flags;
    for (const std::string& name : weapons) flags.push_back(game.component<engine::Weapon>("/Player/Camera/" + name).owned());
    return flags;
}

// The preferences are set before the mission opens, because the starting weapon is taken from them
// then. Armory weapon 2 becomes framework weapon 2 + 2 = 4. Flags 0, 2 and 5 hold 1 and count as
// owned; flag 4 holds 7 and does not.
TEST(ArmoryMission, TheChosenWeaponIsInHandAndOnlyFlagsOfOneAreOwned) {
    ArmoryRun game;
    auto& prefs = game.runtime.prefs();
    prefs.set_int(keys::currentWeapon, 2);
    prefs.set_int(keys::indexed(keys::currentWeapon, 0), 1);
    prefs.set_int(keys::indexed(keys::currentWeapon, 2), 1);
    prefs.set_int(keys::indexed(keys::currentWeapon, 5), 1);
    prefs.set_int(keys::indexed(keys::currentWeapon, 4), 7);  // present, but not the value of an unlock
    game.open("MiddleEast");

    EXPECT_EQ(inventory(game).starting_weapon(), 4);
    EXPECT_EQ(inventory(game).current(), 4);
    EXPECT_EQ(owned(game), (std::vector<bool>{true, false, true, false, false, true, false, false}));
    for (const std::string& name : weapons) EXPECT_EQ(game.shown("/Player/Camera/" + name), name == "Carbine") << name;
    EXPECT_EQ(game.text("/Canvas/GamePlay/Ammo"), "30/30");

    // Three shots take the magazine from 30 to 27. Without the pause between them, a shot could
    // fall within the fire rate of the one before.
    for (int shot = 0; shot < 3; ++shot) {
        game.call("/Player/Camera/Carbine#Weapon.fire");
        game.run(0.5);  // past the weapon's fire rate
    }
    EXPECT_EQ(game.text("/Canvas/GamePlay/Ammo"), "27/30") << "the display follows the magazine";

    // Framework numbers again: 6 is armory weapon 4, refused with a warning while the weapon in
    // hand stays, and 7 is armory weapon 5, which is owned.
    game.call("/Player#WeaponInventory.select=6");
    EXPECT_EQ(inventory(game).current(), 4) << "armory weapon 4 is not owned";
    EXPECT_EQ(game.logged("warning").size(), 1u) << game.trace.text();
    game.call("/Player#WeaponInventory.select=7");
    EXPECT_EQ(inventory(game).current(), 7);
    EXPECT_EQ(game.text("/Canvas/GamePlay/Ammo"), "20/20");
    EXPECT_TRUE(game.logged("error").empty()) << game.trace.text();

    // Unlocks are read every frame.
    prefs.set_int(keys::indexed(keys::currentWeapon, 7), 1);
    game.frames(1);
    EXPECT_TRUE(game.component<engine::Weapon>("/Player/Camera/LightMachineGun").owned());
}

// The weapons are numbered 0 to 7, so -1 and 8 lie just outside. The offset of two makes the
// others worth a row: -1 would become 1, a number below the first game weapon, and INT_MAX would
// overflow. A missing key is the normal first start and logs no error.
TEST(ArmoryMission, AStoredWeaponTheMissionLacksIsAnErrorAndThePlayerKeepsTheDefault) {
    for (const std::optional<std::int32_t> stored :
         {std::optional<std::int32_t>{-1}, std::optional<std::int32_t>{8}, std::optional<std::int32_t>{INT_MAX},
          std::optional<std::int32_t>{}}) {
        SCOPED_TRACE(stored ? std::to_string(*stored) : "no key");
        ArmoryRun game;
        if (stored) game.runtime.prefs().set_int(keys::currentWeapon, *stored);
        game.open("MiddleEast");
        EXPECT_EQ(inventory(game).current(), 2) << "the framework's first game weapon, armory weapon 0";
        EXPECT_TRUE(game.shown("/Player/Camera/Sidearm"));
        EXPECT_EQ(game.text("/Canvas/GamePlay/Ammo"), "12/12");
        EXPECT_EQ(game.logged("error").size(), stored ? 1u : 0u) << game.trace.text();
    }
}

TEST(ArmoryMission, TheLockListsTheFrameworksWeaponsTwoNumbersOn) {
    ArmoryRun game;
    game.open("MiddleEast");
    const auto& lock = game.component<GunLockManagemnt>("/GameManager");
    // Both sizes are asserted first because the loop indexes the two lists without further checks:
    // 8 weapons in the lock, 8 + 2 = 10 in the framework. The loop then compares addresses, so a
    // second weapon with equal values would not pass.
    ASSERT_EQ(lock.weaponObje.size(), weapons.size());
    ASSERT_EQ(inventory(game).weapon_count(),
              static_cast<int>(weapons.size()) + engine::WeaponInventory::first_game_weapon);
    for (std::size_t n = 0; n < weapons.size(); ++n) {
        SCOPED_TRACE(weapons[n]);
        EXPECT_EQ(lock.weaponObje[n].get(), &game.component<engine::Weapon>("/Player/Camera/" + weapons[n]));
        EXPECT_EQ(inventory(game).weapon(static_cast<int>(n) + engine::WeaponInventory::first_game_weapon),
                  lock.weaponObje[n].get());
    }
}

}  // namespace
