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

constexpr float switchDelay = 0.45f;
constexpr std::array<std::string_view, 4> missionScenes = {scenes::ShantyTown, scenes::MiddleEast,
                                                           scenes::MiddleEastEndless, scenes::GreenRuins};

bool is_mission(std::string_view name) {
    for (const std::string_view mission : missionScenes)
        if (name == mission) return true;
    return false;
}

}  // namespace

void WeaponSwitch::bind(engine::Binder<WeaponSwitch>& b) {
    b.field("weapon", &WeaponSwitch::weapon).required();
    b.field("ancientCurrent", &WeaponSwitch::ancientCurrent);
    b.field("playButton", &WeaponSwitch::playButton).required();
    b.field("lockButton", &WeaponSwitch::lockButton).required();
    b.field("prices", &WeaponSwitch::prices).required();
    b.field("priceText", &WeaponSwitch::priceText).required();
    b.field("gameObjectNames", &WeaponSwitch::gameObjectNames).required();
    b.field("nameText", &WeaponSwitch::nameText).required();
    b.field("NotEnough", &WeaponSwitch::NotEnough).required();
    b.field("buy", &WeaponSwitch::buy).required();
    b.field("Unloced", &WeaponSwitch::Unloced).required();
    b.field("loadingSplash", &WeaponSwitch::loadingSplash).required();
    b.field("moreGamesUrl", &WeaponSwitch::moreGamesUrl).required();
    b.field("rateUsUrl", &WeaponSwitch::rateUsUrl).required();
    b.method("nextVehicle", &WeaponSwitch::nextVehicle);
    b.method("preVehicle", &WeaponSwitch::preVehicle);
    b.method("BuyObject", &WeaponSwitch::BuyObject);
    b.method("Play", &WeaponSwitch::Play);
    b.method("back", &WeaponSwitch::back);
    b.method("MoreGames", &WeaponSwitch::MoreGames);
    b.method("Rateus", &WeaponSwitch::Rateus);
    b.method("ShowRewardedAd", &WeaponSwitch::ShowRewardedAd);
}

void WeaponSwitch::start() {
    runtime().time().set_time_scale(1.0f);
    total = static_cast<std::int32_t>(weapon.size());
    CheckContent();
    start_routine(SwitchTo(current));
    if (!runtime().prefs().has_key(keys::currentWeapon)) {
        runtime().prefs().set_int(keys::indexed(keys::currentWeapon, current), 1);
        if (ancientCurrent >= 0 && ancientCurrent < total)
            runtime().prefs().set_int(keys::indexed(keys::currentWeapon, ancientCurrent), 1);
    }
    GoogleAdMobController::Instance(runtime())->ShowBannerAtTopCenter();
}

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

bool WeaponSwitch::IsUnlocked(int index) const {
    return runtime().prefs().has_key(keys::indexed(keys::currentWeapon, index));
}

engine::Routine WeaponSwitch::SwitchTo(int index) {
    co_await engine::wait_seconds(switchDelay);
    for (int i = 0; i < total; ++i) weapon.at(static_cast<std::size_t>(i))->set_active(i == index);
}

void WeaponSwitch::nextVehicle() { Browse(1); }

void WeaponSwitch::preVehicle() { Browse(-1); }

void WeaponSwitch::Browse(int step) {
    if (total <= 0) return;
    if (auto* animator = weapon.at(static_cast<std::size_t>(current))->get_component<engine::Animator>())
        animator->set_trigger("Exit");
    else
        log().warning(describe() + ": weapon " + std::to_string(current) + " has no animator to play its exit");
    if (auto* animation = nameText->object().get_component<engine::Animation>())
        animation->play("objName");
    else
        log().warning(describe() + ": the name text has no animation to play objName");
    current = (current + step + total) % total;
    start_routine(SwitchTo(current));
}

void WeaponSwitch::BuyObject() {
    ScoreManager* wallet = ScoreManager::Instance(runtime());
    if (wallet == nullptr) {
        log().error(describe() + ": there is no coin wallet to pay from");
        return;
    }
    if (IsUnlocked(current)) return;
    const std::int32_t price = prices.at(static_cast<std::size_t>(current));
    if (wallet->score < price) {
        NotEnough->set_active(true);
        return;
    }
    NotEnough->set_active(false);
    runtime().prefs().set_int(keys::indexed(keys::currentWeapon, current), 1);
    wallet->score = add_saturating(wallet->score, -std::int64_t{price});
}

void WeaponSwitch::Play() {
    const std::string mission = runtime().prefs().get_string(keys::Scene);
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
