#include "commando/frontend/MenuManager.h"

#include <cstdint>
#include <string_view>

#include "ads/GoogleAdMobController.h"
#include "commando/frontend/SceneNames.h"
#include "core/PrefKeys.h"
#include "core/ScoreManager.h"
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

namespace {

constexpr std::string_view rewardedPlacement = "rewardedVideo";
constexpr std::int32_t videoReward = 2000;

}  // namespace

void MenuManager::bind(engine::Binder<MenuManager>& b) {
    b.field("LoadingSplash", &MenuManager::LoadingSplash).required();
    b.field("moreGamesLink", &MenuManager::moreGamesLink).required();
    b.field("rateLink", &MenuManager::rateLink).required();
    b.method("LoadScene", &MenuManager::LoadScene);
    b.method("Showroom", &MenuManager::Showroom);
    b.method("yes", &MenuManager::yes);
    b.method("No", &MenuManager::No);
    b.method("MoreGames", &MenuManager::MoreGames);
    b.method("Rateus", &MenuManager::Rateus);
    b.method("ShowRewardedAd", &MenuManager::ShowRewardedAd);
}

void MenuManager::start() {
    runtime().time().set_time_scale(1.0f);
    // The facade is made by the first scene; a menu started on its own (a
    // run from this scene) works without the banner.
    if (auto facade = GoogleAdMobController::Instance(runtime()))
        facade->ShowBannerAtTopCenter();
    else
        log().warning(describe() + ": no ad facade, so no top banner");
}

void MenuManager::LoadScene(const std::string& scene) {
    runtime().prefs().set_string(keys::Scene, scene);
    LoadingSplash->set_active(true);
    runtime().scenes().load_async(scenes::Inventory);
}

void MenuManager::Showroom() { runtime().scenes().load_async(scenes::Inventory); }

void MenuManager::yes() { runtime().app().quit(); }

void MenuManager::No() {
    if (runtime().prefs().get_string(keys::SoundOn) != keys::True ||
        runtime().prefs().get_string(keys::MusicOn) != keys::True)
        return;
    for (engine::AudioSource* source : runtime().world().find_objects_of_type<engine::AudioSource>())
        source->set_mute(false);
}

void MenuManager::MoreGames() { runtime().app().open_url(moreGamesLink); }

void MenuManager::Rateus() { runtime().app().open_url(rateLink); }

void MenuManager::ShowRewardedAd() {
    engine::VideoNetwork& video = runtime().ads().video();
    if (!video.is_ready(rewardedPlacement)) return;
    video.show(rewardedPlacement, [&runtime = runtime()](const std::string&, engine::VideoShowResult result) {
        HandleShowResult(runtime, result);
    });
}

void MenuManager::HandleShowResult(engine::Runtime& runtime, engine::VideoShowResult result) {
    switch (result) {
        case engine::VideoShowResult::failed:
            runtime.log().error("The ad failed to be shown.");
            break;
        case engine::VideoShowResult::skipped:
            runtime.log().info("The ad was skipped before reaching the end.");
            break;
        case engine::VideoShowResult::finished:
            runtime.log().info("The ad was successfully shown.");
            // The game changes only on the main thread; the payment lands at
            // the start of the next frame whichever thread reported.
            runtime.post([&runtime] { ScoreManager::Credit(runtime, videoReward); });
            break;
    }
}
