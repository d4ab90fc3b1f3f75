// The armory over the real "Inventory" scene.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "commando/frontend/WeaponSwitch.h"
#include "core/PrefKeys.h"
#include "core/ScoreManager.h"
#include "engine/platform/AdNetworks.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/SceneManager.h"
#include "tests/commando/ArmoryRun.h"

namespace {

using armory_test::ArmoryRun;

// The position is the weapon's number in the armory. These are object names, without the spaces of
// the names shown on the canvas.
const std::array<std::string, 8> models = {"Sidearm",      "CompactSMG",  "Carbine",       "PumpShotgun",
                                           "AssaultRifle", "BattleRifle", "MarksmanRifle", "LightMachineGun"};

// Returns all the models that are visible, in armory order, so that a test also fails when two are
// shown at once or none is.
std::vector<std::string> shown_models(ArmoryRun& game) {
    std::vector<std::string> found;
    for (const std::string& name : models)
        if (game.shown("/Weapons/" + name)) found.push_back(name);
    return found;
}

// Browses forward as a player would. Browsing wraps, so a lower number is reached too, but the
// number has to be one of 0 to 7 or the loop does not end.
void step_to(ArmoryRun& game, int number) {
    while (game.armory().current != number) game.press("/Canvas/Next");
}

// No current weapon is stored, which is what makes this a first run: weapons 0 and 3 get their
// flags on opening. Play and the unlocked sign appear exactly where Buy and the lock do not, so
// each weapon is checked for both halves.
TEST(Armory, AFirstRunFreesWeaponZeroAndTheSecondFreeWeaponOnly) {
    ArmoryRun game;
    game.open_armory(0, "MiddleEast");
    const std::array<std::string, 8> names = {"Sidearm",       "Compact SMG",  "Carbine",        "Pump Shotgun",
                                              "Assault Rifle", "Battle Rifle", "Marksman Rifle", "Light Machine Gun"};
    const std::array<std::string, 8> prices = {"Unlocked", "1000", "1500", "Unlocked", "3000", "4000", "5000", "6000"};
    for (int number = 0; number < 8; ++number) {
        SCOPED_TRACE(number);
        if (number > 0) game.press("/Canvas/Next");
        const bool free = number == 0 || number == 3;
        EXPECT_EQ(game.unlocked(number), free);
        EXPECT_EQ(game.text("/Canvas/WeaponName"), names[static_cast<std::size_t>(number)]);
        EXPECT_EQ(game.text("/Canvas/Price"), prices[static_cast<std::size_t>(number)]);
        EXPECT_EQ(game.shown("/Canvas/Play"), free);
        EXPECT_EQ(game.shown("/Canvas/Unlocked"), free);
        EXPECT_EQ(game.shown("/Canvas/Buy"), !free);
        EXPECT_EQ(game.shown("/Canvas/Lock"), !free);
    }
    EXPECT_TRUE(game.logged("error").empty()) << game.trace.text();
    EXPECT_TRUE(game.logged("warning").empty()) << game.trace.text();
}

// The stored current weapon marks a player who has been in a mission; its value 0 does not matter,
// only that the key exists. Weapon 0 then has no flag and shows its price of 0. Weapon 1 has a
// flag of value 0 and still counts as unlocked here, whereas the lock in a mission accepts only
// the value 1.
TEST(Armory, APlayerWhoHasStartedAMissionGetsNoFreeFlagsAgain) {
    ArmoryRun game;
    game.runtime.prefs().set_int(keys::currentWeapon, 0);
    game.runtime.prefs().set_int(keys::indexed(keys::currentWeapon, 1), 0);
    game.open_armory(0, "MiddleEast");
    EXPECT_FALSE(game.unlocked(0));
    EXPECT_FALSE(game.unlocked(3));
    EXPECT_EQ(game.text("/Canvas/Price"), "0");
    game.press("/Canvas/Next");
    EXPECT_EQ(game.text("/Canvas/Price"), "Unlocked") << "the armory asks whether the flag is there, not its value";
}

// The number changes at once and the model 0.45 s later: after 0.4 s the old one is still there,
// after 0.4 + 0.1 = 0.5 s the new one. The later presses come faster than that wait, going from 7
// to 0 and on to 3, and the models passed on the way must not be left visible.
TEST(Armory, BrowsingWrapsAndTheModelFollowsAfterTheWait) {
    ArmoryRun game;
    game.open_armory(0, "MiddleEast");
    game.press("/Canvas/Previous");
    EXPECT_EQ(game.armory().current, 7) << "backward from the first is the last";
    EXPECT_EQ(
        game.trace.matching({R"("event":"animator")", R"("path":"/Weapons/Sidearm")", R"("param":"Exit")"}).size(), 1u);
    EXPECT_EQ(
        game.trace.matching({R"("event":"anim")", R"("path":"/Canvas/WeaponName")", R"("clip":"objName")"}).size(), 1u);
    game.run(0.4);
    EXPECT_EQ(shown_models(game), std::vector<std::string>{"Sidearm"}) << "the model waits 0.45 s";
    game.run(0.1);
    EXPECT_EQ(shown_models(game), std::vector<std::string>{"LightMachineGun"});

    game.press("/Canvas/Next");
    EXPECT_EQ(game.armory().current, 0) << "forward from the last is the first";
    for (int press = 0; press < 3; ++press) game.press("/Canvas/Next");
    game.run(0.6);
    EXPECT_EQ(game.armory().current, 3);
    EXPECT_EQ(shown_models(game), std::vector<std::string>{"PumpShotgun"}) << "the last sequence started decides";
}

// Weapon 5 costs 4000, and the rows stand on both sides of that limit: 10000 leaves 6000, exactly
// 4000 leaves 0, and 3999 is refused with the notice and keeps its coins.
TEST(Armory, APurchasePaysThePriceOnlyWhenTheBalanceCoversIt) {
    struct Row {
        std::int32_t balance;
        int weapon;
        std::int32_t balance_after;
        bool unlocked_after;
        bool notice;
    };
    for (const Row& row :
         {Row{10000, 5, 6000, true, false}, Row{4000, 5, 0, true, false}, Row{3999, 5, 3999, false, true},
          // Already free: the coins stay where they are.
          Row{10000, 3, 10000, true, false}}) {
        SCOPED_TRACE(testing::Message() << row.balance << " coins, weapon " << row.weapon);
        ArmoryRun game;
        game.open_armory(row.balance, "MiddleEast");
        step_to(game, row.weapon);
        // Called directly and not through the button, because Buy is hidden for a weapon that is
        // already unlocked and the last row needs the purchase to be tried there as well.
        game.call("/Armory#WeaponSwitch.BuyObject");
        // The balance in memory is right immediately, while the stored one follows a frame later;
        // reading the preference before that frame would give the old amount.
        EXPECT_EQ(ScoreManager::Instance(game.runtime)->score, row.balance_after);
        game.frames(1);
        EXPECT_EQ(game.coins(), row.balance_after) << "the wallet stores the balance at its next frame";
        EXPECT_EQ(game.unlocked(row.weapon), row.unlocked_after);
        EXPECT_EQ(game.text("/Canvas/Price"), row.unlocked_after ? "Unlocked" : "4000");
        EXPECT_EQ(game.shown("/Canvas/Play"), row.unlocked_after);
        EXPECT_EQ(game.shown("/Canvas/NotEnough"), row.notice);
    }
}

// Weapon 1 costs 1000: 500 coins are too few, and 500 more make exactly enough and leave 0. Weapon
// 2 at 1500 then brings the notice back, this time to be dismissed by pressing it.
TEST(Armory, TheNoticeOfTooFewCoinsStaysUntilAPurchaseSucceedsOrItIsPressed) {
    ArmoryRun game;
    game.open_armory(500, "MiddleEast");
    step_to(game, 1);
    game.press("/Canvas/Buy");
    ASSERT_TRUE(game.shown("/Canvas/NotEnough"));
    game.frames(30);
    EXPECT_TRUE(game.shown("/Canvas/NotEnough"));
    ScoreManager::Instance(game.runtime)->AddScore(500);
    game.press("/Canvas/Buy");
    EXPECT_FALSE(game.shown("/Canvas/NotEnough"));
    EXPECT_TRUE(game.unlocked(1));

    game.press("/Canvas/Next");
    game.press("/Canvas/Buy");
    ASSERT_TRUE(game.shown("/Canvas/NotEnough"));
    game.press("/Canvas/NotEnough");
    EXPECT_FALSE(game.shown("/Canvas/NotEnough"));
    EXPECT_EQ(game.coins(), 0);
}

// Only a finished video pays, 2000 on top of the 300, and it pays the same when the result comes
// from a worker thread. In the last row another placement is ready, so nothing is shown; the empty
// message stands for no show and no log line.
TEST(Armory, ARewardedVideoPaysOnlyWhenFinishedAndOnlyOnce) {
    struct Row {
        std::vector<std::string_view> ads;
        std::string level;
        std::string message;
        std::int32_t paid;
    };
    const std::vector<Row> rows = {
        {{"video.rewardedVideo=finished"}, "info", "The ad was successfully shown.", 2000},
        {{"video.rewardedVideo=finished", "ads.thread=worker"}, "info", "The ad was successfully shown.", 2000},
        {{"video.rewardedVideo=skipped"}, "info", "The ad was skipped before reaching the end.", 0},
        {{"video.rewardedVideo=failed"}, "error", "The ad failed to be shown.", 0},
        {{"video.default=finished"}, "", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ads.front());
        ArmoryRun game;
        // A setting that is not accepted ends the test here; otherwise a misspelt one would look
        // like a video that does not pay.
        for (const std::string_view setting : row.ads) ASSERT_FALSE(game.runtime.ads().configure(setting));
        game.open_armory(300, "MiddleEast");
        game.press("/Canvas/FreeCoins");
        game.run(2.0);
        EXPECT_EQ(game.coins(), 300 + row.paid);
        const auto shows = game.trace.matching({R"("call":"video.show")", R"("placement":"rewardedVideo")"});
        EXPECT_EQ(shows.size(), row.message.empty() ? 0u : 1u) << "a placement that is not ready is not shown";
        const auto results = game.trace.matching(
            {R"("event":"log")", "\"level\":\"" + row.level + "\"", "\"message\":\"" + row.message + "\""});
        EXPECT_EQ(results.size(), row.message.empty() ? 0u : 1u) << game.trace.text();
        const auto credits = game.trace.matching({R"("event":"pref")", R"("key":"HightScore")"});
        EXPECT_EQ(credits.size(), row.paid > 0 ? 2u : 1u) << "the opening store of 300, and one credit at most";
        EXPECT_EQ(game.unlocked(1), false) << "the video pays coins and unlocks nothing";
    }
}

TEST(Armory, ARewardedVideoPaysEvenWhenTheArmoryIsGoneByTheTimeItEnds) {
    for (const bool worker : {false, true}) {
        SCOPED_TRACE(worker ? "worker thread" : "main thread");
        ArmoryRun game({"video.rewardedVideo=finished", worker ? "ads.thread=worker" : "ads.thread=main"});
        game.open_armory(300, "MiddleEast");
        game.press("/Canvas/FreeCoins");
        // The result is delivered in a later frame; the armory does not see it.
        game.runtime.world().destroy_now(game.object("/Armory"));
        game.run(2.0);
        EXPECT_EQ(game.coins(), 2300) << game.trace.text();
        EXPECT_EQ(game.text("/Canvas/Coins"), "2300") << "paid into the scene's wallet";
    }
}

// Weapon 0 is free on a first run, so the first three rows are refused for their scene alone, and
// the last, with a mission that does exist, for its locked weapon alone.
TEST(Armory, PlayWithoutAMissionToStartKeepsTheArmoryUsable) {
    struct Row {
        std::optional<std::string> scene;
        int weapon;
    };
    for (const Row& row : {Row{std::nullopt, 0}, Row{"", 0}, Row{"Garage", 0},
                           // A locked weapon: the play button is hidden, a direct call is refused.
                           Row{"MiddleEast", 1}}) {
        SCOPED_TRACE(row.scene.value_or("(no key)") + ", weapon " + std::to_string(row.weapon));
        ArmoryRun game;
        game.open_armory(0, row.scene);
        step_to(game, row.weapon);
        game.call("/Armory#WeaponSwitch.Play");
        game.frames(2);
        EXPECT_EQ(game.runtime.scenes().current_name(), "Inventory");
        EXPECT_EQ(game.trace.events("scene.load").size(), 1u) << "only the armory's own load";
        EXPECT_FALSE(game.shown("/Canvas/Loading"));
        // A refused start must not store a current weapon: the key marks a player who has started
        // a mission, and such a player no longer gets the free weapons.
        EXPECT_FALSE(game.runtime.prefs().has_key(keys::currentWeapon));
        EXPECT_EQ(game.logged("warning").size(), 1u) << game.trace.text();
        game.press("/Canvas/Next");
        // Moves on from where the row stood, to weapon 1 or 2, which shows that the refusal did
        // not leave the buttons blocked.
        EXPECT_EQ(game.armory().current, row.weapon + 1) << "the armory goes on working";
    }
}

TEST(Armory, BackCoversTheScreenAndLeavesForTheMenuAndTheStoreLinksOpen) {
    ArmoryRun game;
    game.open_armory(0, "MiddleEast");
    game.press("/Canvas/MoreGames");
    game.press("/Canvas/RateUs");
    const auto urls = game.trace.events("url");
    // Asserted because the two entries are read by position below, in the order of the presses.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_NE(urls[0].find(R"("value":"market://search?q=pub:Outrider%20Games")"), std::string::npos) << urls[0];
    EXPECT_NE(urls[1].find(R"("value":"market://details?id=com.outrider.commando")"), std::string::npos) << urls[1];

    game.press("/Canvas/Back");
    // The cover has to be up as soon as the button is pressed, since the menu's load is requested
    // by the same press.
    EXPECT_TRUE(game.shown("/Canvas/Loading"));
    EXPECT_EQ(game.trace.matching({R"("event":"scene.load")", R"("name":"MainMenu")"}).size(), 1u) << game.trace.text();
}

}  // namespace
