/*
 * Runs the armory screen around one number, the weapon on show. Browsing changes that number and
 * starts a delayed swap of the models, while update redraws name, price and buttons from it and
 * from the unlock flags in the preference store. Buying takes coins from the ScoreManager wallet
 * and writes such a flag; playing stores the weapon number for the mission and loads the scene the
 * main menu remembered.
 */
#include "commando/frontend/WeaponSwitch.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "ads/GoogleAdMobController.h"
#include "core/Balance.h"
#include "core/PrefKeys.h"
#include "core/RewardedVideo.h"
#include "core/SceneNames.h"
#include "core/ScoreManager.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"

namespace {

// Seconds between a browse and the swap of models, which leaves the outgoing weapon time for its
// exit animation.
constexpr float switchDelay = 0.45f;
// The only scenes Play will load; a new mission must be added here as well as to the build.
constexpr std::array<std::string_view, 4> missionScenes = {scenes::ShantyTown, scenes::MiddleEast,
                                                           scenes::MiddleEastEndless, scenes::GreenRuins};

bool is_mission(std::string_view name) {
    for (const std::string_view mission : missionScenes)
        if (name == mission) return true;
    return false;
}

}  // namespace

void WeaponSwitch::bind(engine::Binder<WeaponSwitch>& b) {
    b.purpose("The armory: shows the weapons one at a time, sells locked ones for coins and starts the mission");
    b.field("weapon", &WeaponSwitch::weapon, "the weapon models, by weapon number").required();
    b.field("ancientCurrent", &WeaponSwitch::ancientCurrent, "a second weapon number unlocked on the first visit");
    b.field("playButton", &WeaponSwitch::playButton, "the play button, shown for an unlocked weapon").required();
    b.field("lockButton", &WeaponSwitch::lockButton, "the lock, shown for a locked weapon").required();
    b.field("prices", &WeaponSwitch::prices, "each weapon's price in coins, by weapon number").required();
    b.field("priceText", &WeaponSwitch::priceText, "the Text that shows the price on show").required();
    b.field("gameObjectNames", &WeaponSwitch::gameObjectNames, "each weapon's shown name, by weapon number").required();
    b.field("nameText", &WeaponSwitch::nameText, "the Text that shows the name on show").required();
    b.field("NotEnough", &WeaponSwitch::NotEnough, "the notice shown when the coins do not pay for the weapon")
        .required();
    b.field("buy", &WeaponSwitch::buy, "the buy button, shown for a locked weapon").required();
    b.field("Unloced", &WeaponSwitch::Unloced, "the mark shown on an unlocked weapon").required();
    b.field("loadingSplash", &WeaponSwitch::loadingSplash, "the loading cover shown while a scene loads").required();
    b.field("moreGamesUrl", &WeaponSwitch::moreGamesUrl, "the store address of the maker's other games").required();
    b.field("rateUsUrl", &WeaponSwitch::rateUsUrl, "the store address of this game's rating page").required();
    b.method("nextVehicle", &WeaponSwitch::nextVehicle, "shows the next weapon, wrapping round");
    b.method("preVehicle", &WeaponSwitch::preVehicle, "shows the previous weapon, wrapping round");
    b.method("BuyObject", &WeaponSwitch::BuyObject,
             "buys the weapon on show with coins; an unlocked one costs nothing");
    b.method("Play", &WeaponSwitch::Play, "starts the remembered mission with the weapon on show, if it is unlocked");
    b.method("back", &WeaponSwitch::back, "goes back to the main menu");
    b.method("MoreGames", &WeaponSwitch::MoreGames, "opens the more games address");
    b.method("Rateus", &WeaponSwitch::Rateus, "opens the rating address");
    b.method("ShowRewardedAd", &WeaponSwitch::ShowRewardedAd,
             "shows a rewarded video, which pays coins when watched to the end");
}

void WeaponSwitch::start() {
    runtime().time().set_time_scale(1.0f);
    // Set before CheckContent and the first SwitchTo, which both read it. It is not refreshed
    // later, so the weapon list must keep its size while the scene runs.
    total = static_cast<std::int32_t>(weapon.size());
    CheckContent();
    start_routine(SwitchTo(current));
    // The plain key holds the weapon taken into a mission and is first written by Play; the
    // indexed keys hold the unlock flags. Until Play has stored a choice, each visit grants the
    // starting weapons again, which changes nothing once their flags exist.
    if (!runtime().prefs().has_key(keys::currentWeapon)) {
        runtime().prefs().set_int(keys::indexed(keys::currentWeapon, current), 1);
        if (ancientCurrent >= 0 && ancientCurrent < total)
            runtime().prefs().set_int(keys::indexed(keys::currentWeapon, ancientCurrent), 1);
    }
    GoogleAdMobController::Instance(runtime())->ShowBannerAtTopCenter();
}

// Reports content mistakes in the log without stopping the component. The three lists are read
// with the same index, so a shorter one would make at() throw for the weapons past its end.
void WeaponSwitch::CheckContent() const {
    if (total == 0) log().error(describe() + ": there are no weapons to show");
    if (prices.size() != weapon.size() || gameObjectNames.size() != weapon.size())
        log().error(describe() + ": " + std::to_string(weapon.size()) + " weapons, " + std::to_string(prices.size()) +
                    " prices and " + std::to_string(gameObjectNames.size()) + " names; they must match");
    for (const std::int32_t price : prices)
        if (price < 0) log().error(describe() + ": price " + std::to_string(price) + " is negative");
    if (ancientCurrent < 0 || ancientCurrent >= total)
        log().error(describe() + ": ancientCurrent " + std::to_string(ancientCurrent) + " is not a weapon number");
}

// Everything is derived afresh from the current number and its flag, so browsing and buying need
// not touch these controls themselves. The name and price change at the next update, ahead of the
// model, which waits for SwitchTo.
void WeaponSwitch::update() {
    const auto index = static_cast<std::size_t>(current);
    nameText->set_text(gameObjectNames.at(index));
    const bool unlocked = IsUnlocked(current);
    priceText->set_text(unlocked ? std::string("Unlocked") : std::to_string(prices.at(index)));
    buy->set_active(!unlocked);
    playButton->set_active(unlocked);
    lockButton->set_active(!unlocked);
    Unloced->set_active(unlocked);
}

// The presence of the key decides, not its value, so a locked weapon must have no key at all.
// Writers store 1, because GunLockManagemnt::update compares the value with 1.
bool WeaponSwitch::IsUnlocked(int index) const {
    return runtime().prefs().has_key(keys::indexed(keys::currentWeapon, index));
}

// The index is the routine's own copy, so later browsing does not redirect a waiting swap. Two
// quick presses from weapon 0 show weapon 1 first and then, when the second wait ends, weapon 2.
engine::Routine WeaponSwitch::SwitchTo(int index) {
    co_await engine::wait_seconds(switchDelay);
    for (int i = 0; i < total; ++i) weapon.at(static_cast<std::size_t>(i))->set_active(i == index);
}

void WeaponSwitch::nextVehicle() { Browse(1); }

void WeaponSwitch::preVehicle() { Browse(-1); }

void WeaponSwitch::Browse(int step) {
    // With no weapons, at() would throw and the remainder below would divide by zero.
    if (total <= 0) return;
    // The exit must be triggered before the number changes, while it still names the outgoing
    // weapon. A missing animator costs only the animation.
    if (auto* animator = weapon.at(static_cast<std::size_t>(current))->get_component<engine::Animator>())
        animator->set_trigger("Exit");
    else
        log().warning(describe() + ": weapon " + std::to_string(current) + " has no animator to play its exit");
    if (auto* animation = nameText->object().get_component<engine::Animation>())
        animation->play("objName");
    else
        log().warning(describe() + ": the name text has no animation to play objName");
    // Adding total keeps the left side from going negative: with four weapons, stepping back from
    // 0 gives (0 - 1 + 4) % 4 = 3, and stepping on from 3 gives (3 + 1 + 4) % 4 = 0.
    current = (current + step + total) % total;
    start_routine(SwitchTo(current));
}

void WeaponSwitch::BuyObject() {
    ScoreManager* wallet = ScoreManager::Instance(runtime());
    if (wallet == nullptr) {
        log().error(describe() + ": there is no coin wallet to pay from");
        return;
    }
    // Checked before the price, so a repeated press neither charges again nor raises the notice.
    if (IsUnlocked(current)) return;
    const std::int32_t price = prices.at(static_cast<std::size_t>(current));
    // An exact match is enough: 500 coins buy a weapon priced 500 and leave 0, while 499 bring up
    // the notice.
    if (wallet->score < price) {
        NotEnough->set_active(true);
        return;
    }
    NotEnough->set_active(false);
    runtime().prefs().set_int(keys::indexed(keys::currentWeapon, current), 1);
    // The price is widened to 64 bits before it is negated, so the negation cannot overflow.
    wallet->score = add_saturating(wallet->score, -std::int64_t{price});
}

// All three checks come before the first write, so a refused start leaves the stored weapon and
// the loading cover as they were.
void WeaponSwitch::Play() {
    const std::string mission = runtime().prefs().get_string(keys::Scene);
    // The name comes from the store; this keeps out scenes that exist but are no missions, such as
    // the main menu.
    if (!is_mission(mission)) {
        log().warning("No mission chosen (\"Scene\" holds \"" + mission + "\"); choose one in the main menu");
        return;
    }
    if (!runtime().scenes().index_of(mission)) {
        log().warning("The mission \"" + mission + "\" is not in this build; choose another in the main menu");
        return;
    }
    if (!IsUnlocked(current)) {
        log().warning(describe() + ": weapon " + std::to_string(current) + " is locked and cannot be taken along");
        return;
    }
    // Stored before the load because GunLockManagemnt::awake reads it in the mission scene.
    runtime().prefs().set_int(keys::currentWeapon, current);
    loadingSplash->set_active(true);
    runtime().scenes().load_async(mission);
}

void WeaponSwitch::back() {
    loadingSplash->set_active(true);
    runtime().scenes().load_async(scenes::MainMenu);
}

void WeaponSwitch::MoreGames() { runtime().app().open_url(moreGamesUrl); }

void WeaponSwitch::Rateus() { runtime().app().open_url(rateUsUrl); }

void WeaponSwitch::ShowRewardedAd() { ShowRewardedVideo(runtime()); }
