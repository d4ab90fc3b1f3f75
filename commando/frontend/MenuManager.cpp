/*
 * Turns the main menu's button presses into scene loads, opened links, a rewarded video or
 * quitting. Choosing a mission does not load it: its name goes into the preference store, the
 * armory scene opens, and WeaponSwitch::Play later reads the name back. The methods share no state
 * beyond the loading cover and the two link addresses.
 */
#include "commando/frontend/MenuManager.h"

#include <cstdint>
#include <string_view>

#include "ads/GoogleAdMobController.h"
#include "core/PrefKeys.h"
#include "core/RewardedVideo.h"
#include "core/SceneNames.h"
#include "engine/audio/AudioSource.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"

void MenuManager::bind(engine::Binder<MenuManager>& b) {
    b.purpose("The button actions of the commando main menu");
    b.field("LoadingSplash", &MenuManager::LoadingSplash, "the loading cover shown while a scene loads").required();
    b.field("moreGamesLink", &MenuManager::moreGamesLink, "the store address of the maker's other games").required();
    b.field("rateLink", &MenuManager::rateLink, "the store address of this game's rating page").required();
    b.method("LoadScene", &MenuManager::LoadScene,
             "remembers the mission (stored as Scene) and opens the armory to start it from")
        .names_scene();
    b.method("Showroom", &MenuManager::Showroom, "opens the armory");
    b.method("VehicleMode", &MenuManager::VehicleMode, "opens the vehicle mode's main menu behind the loading cover");
    b.method("yes", &MenuManager::yes, "quits the game (the exit dialog's yes)");
    b.method("No", &MenuManager::No, "closes the exit dialog, unmuting the sounds when sound and music are on");
    b.method("MoreGames", &MenuManager::MoreGames, "opens the more games address");
    b.method("Rateus", &MenuManager::Rateus, "opens the rating address");
    b.method("ShowRewardedAd", &MenuManager::ShowRewardedAd,
             "shows a rewarded video, which pays coins when watched to the end");
}

void MenuManager::start() {
    // The time scale is put back to normal, as a scene left while paused or slowed could otherwise
    // carry its speed into the menu.
    runtime().time().set_time_scale(1.0f);
    // The facade is made by the first scene; a menu started on its own (a
    // run from this scene) works without the banner.
    if (auto facade = GoogleAdMobController::Instance(runtime()))
        facade->ShowBannerAtTopCenter();
    else
        log().warning(describe() + ": no ad facade, so no top banner");
}

// For \"GreenRuins\" this stores that name but loads the armory. The name is not checked here;
// WeaponSwitch::Play does that before loading it. Storing comes before the load so the armory
// finds the new choice.
void MenuManager::LoadScene(const std::string& scene) {
    runtime().prefs().set_string(keys::Scene, scene);
    LoadingSplash->set_active(true);
    runtime().scenes().load_async(scenes::Inventory);
}

// The stored mission is left untouched, so the armory's play button still starts the one chosen
// earlier.
void MenuManager::Showroom() { runtime().scenes().load_async(scenes::Inventory); }

void MenuManager::VehicleMode() {
    LoadingSplash->set_active(true);
    runtime().scenes().load_async(scenes::VehicleMainMenu);
}

void MenuManager::yes() { runtime().app().quit(); }

// Sounds are unmuted only when both settings hold the stored text for true; with either one off,
// the method returns and every source keeps its mute state.
void MenuManager::No() {
    if (runtime().prefs().get_string(keys::SoundOn) != keys::True ||
        runtime().prefs().get_string(keys::MusicOn) != keys::True)
        return;
    for (engine::AudioSource* source : runtime().world().find_objects_of_type<engine::AudioSource>())
        source->set_mute(false);
}

void MenuManager::MoreGames() { runtime().app().open_url(moreGamesLink); }

void MenuManager::Rateus() { runtime().app().open_url(rateLink); }

void MenuManager::ShowRewardedAd() { ShowRewardedVideo(runtime()); }
