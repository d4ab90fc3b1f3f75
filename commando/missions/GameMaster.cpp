/*
 * Runs a mission's screens as a small state machine whose state is the string PanelName. The
 * button handlers and WaveSpawner only write that string; update reads it each frame, switches the
 * panels and refreshes the texts. Low health overrides whatever was written. Time scale, mute
 * flags and music volume are set along the way, by the handlers as well as by update. The flag
 * togle keeps the level-complete ad from being asked for again on every frame.
 */
#include "commando/missions/GameMaster.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "ads/GoogleAdMobController.h"
#include "commando/missions/WaveSpawner.h"
#include "core/PrefKeys.h"
#include "core/RewardedVideo.h"
#include "core/SceneNames.h"
#include "core/ScoreManager.h"
#include "engine/animation/Animation.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"

namespace {

// The values PanelName is compared with. A string that matches none of them leaves the panels as
// they were, since update then calls no ShowScreen.
constexpr std::string_view GamePlay = "GamePlayPanel";
constexpr std::string_view Pause = "PausePanel";
constexpr std::string_view GameOver = "GameOverPanel";
// WaveSpawner writes this same text as a literal when a wave is cleared, so the spelling has to
// stay equal in both places.
constexpr std::string_view LevelComplete = "LevelCompletPanel";

}  // namespace

void GameMaster::bind(engine::Binder<GameMaster>& b) {
    b.purpose("The screens of a commando mission: play, pause, game over with a paid continue, level complete");
    b.field("GamePlayPanel", &GameMaster::GamePlayPanel, "the play screen: health and kill counter").required();
    b.field("PausePanel", &GameMaster::PausePanel, "the pause screen").required();
    b.field("GameOverPanel", &GameMaster::GameOverPanel, "the game over screen").required();
    b.field("LevelCompletPanel", &GameMaster::LevelCompletPanel, "the screen shown after each cleared wave").required();
    b.field("LoadingSplash", &GameMaster::LoadingSplash, "the loading cover shown while a scene loads").required();
    b.field("waveM", &GameMaster::waveM, "the mission's wave spawner, active while the play screen shows").required();
    b.field("killedText", &GameMaster::killedText, "the Text that shows the stored kills").required();
    b.field("highScore", &GameMaster::highScore, "the Text that shows the wallet's best coins on game over").required();
    b.field("dancingText", &GameMaster::dancingText, "the Text whose animation Dancing plays").required();
    b.field("HealthText", &GameMaster::HealthText, "the Text that shows the player's whole hit points").required();
    b.field("healthimage", &GameMaster::healthimage, "the Image whose fill shows the hit points over full health")
        .required();
    b.field("PlayerHealth", &GameMaster::PlayerHealth, "the player whose hit points the play screen shows").required();
    b.field("rateLink", &GameMaster::rateLink, "the store address of this game's rating page").required();
    b.method("PausedHere", &GameMaster::PausedHere,
             "shows the pause screen, mutes the sounds and shows a video ad unless ads are removed");
    b.method("Resume", &GameMaster::Resume, "back to the play screen from pause, time running again");
    b.method("SettingClicked", &GameMaster::SettingClicked, "stops time and mutes the sounds while the settings show");
    b.method("SettingBackClicked", &GameMaster::SettingBackClicked,
             "lets time run and unmutes the sounds after the settings");
    b.method("Restart", &GameMaster::Restart, "loads the mission again behind the loading cover");
    b.method("MenuBack", &GameMaster::MenuBack, "goes back to the main menu behind the loading cover");
    b.method("Next", &GameMaster::Next, "back to the play screen after a cleared wave, time running again");
    b.method("OnGun", &GameMaster::OnGun, "goes to the armory behind the loading cover");
    b.method("RateUS", &GameMaster::RateUS, "opens the rating address");
    b.method("Continue", &GameMaster::Continue, "lets time run again");
    b.method("Dancing", &GameMaster::Dancing, "plays the default clip of dancingText's animation");
    b.method("ShowRewardedAd", &GameMaster::ShowRewardedAd,
             "shows a rewarded video; one watched to the end continues the game at full health");
}

void GameMaster::awake() {
    if (!PlayerHealth) log().error("Assign fps player script to game manager");
    if (auto* music = object().get_component<engine::AudioSource>()) {
        if (runtime().prefs().get_string(keys::MusicOn) == keys::True)
            music->play();
        else
            music->stop();
    }
    // The time scale belongs to the runtime, not to this object, so a 0 set by a game over or the
    // settings could otherwise carry over into the newly loaded mission.
    runtime().time().set_time_scale(1.0f);
}

void GameMaster::start() {
    // Only the state is set here; the panels themselves follow on the next update.
    PanelName = GamePlay;
    LoadingSplash->set_active(false);
    togle = true;
}

// Copies the player's hit points to the screen, settles which state applies, then acts on it.
// Because it runs every frame, whatever a branch sets is set again for as long as its state lasts.
void GameMaster::update() {
    health = PlayerHealth->hit_points();
    // The fill is a fraction: half of full_health gives 0.5.
    healthimage->set_fill_amount(health / engine::FpsPlayer::full_health);
    // Whole hit points, rounded down, however large; a value no number can
    // show reads 0.
    const double whole = std::isfinite(health) ? std::floor(health) : 0.0;
    char digits[64];  // a float's largest whole value has 39 digits
    // Precision 0 in fixed notation prints no decimal point and no exponent, so 99.7, floored to
    // 99, is shown as "99".
    char* const end = std::to_chars(digits, digits + sizeof digits, whole, std::chars_format::fixed, 0).ptr;
    HealthText->set_text(std::string(digits, static_cast<std::size_t>(end - digits)));
    // This sits ahead of the branches so that game over wins over a pause or a cleared wave in the
    // same frame. It repeats while health stays below 2.1, so leaving this screen for good takes
    // restored hit points, not just another PanelName.
    if (health < game_over_below) PanelName = GameOver;

    if (PanelName == GamePlay) {
        ShowScreen(true, false, false, false);
        // The spawner's countdown depends on its object being active. Nothing in this class
        // switches it off again, so it stays active under the other screens.
        waveM->object().set_active(true);
        // The store holds the count; Killed is just the copy read for display, and a missing key
        // reads as 0.
        Killed = runtime().prefs().get_int(keys::EnemyKilled, 0);
        killedText->set_text(std::to_string(Killed));
    } else if (PanelName == Pause) {
        ShowScreen(false, true, false, false);
    } else if (PanelName == GameOver) {
        ShowScreen(false, false, true, false);
        const ScoreManager* wallet = ScoreManager::Instance(runtime());
        // A scene without a wallet shows 0 instead of stopping the screen.
        highScore->set_text(std::to_string(wallet != nullptr ? wallet->highScore : 0));
        // Time is held at 0 on every frame of this state.
        runtime().time().set_time_scale(0.0f);
        SetMusicVolumeToZero();
        togle = false;
    } else if (PanelName == LevelComplete) {
        ShowScreen(false, false, false, true);
        SetMusicVolumeToZero();
        // This branch runs on each frame of the screen, so the flag lets the ad request through
        // once. Next and Resume set it again for a later wave. It is cleared even when ads are
        // removed or no facade exists, which also keeps the warning from repeating.
        if (togle) {
            if (runtime().prefs().get_int(keys::AdsRemoved, 0) == 0) {
                if (auto facade = GoogleAdMobController::Instance(runtime()))
                    facade->ShowVideoAdAndAdmob();
                else
                    log().warning(describe() + ": no ad facade for the level-complete ad");
            }
            togle = false;
        }
    }
}

// Sets all four panels in one call, so that a panel left over from the previous state is switched
// off.
void GameMaster::ShowScreen(bool play, bool pause, bool gameOver, bool levelComplete) {
    GamePlayPanel->set_active(play);
    PausePanel->set_active(pause);
    GameOverPanel->set_active(gameOver);
    LevelCompletPanel->set_active(levelComplete);
}

// Reaches only the AudioSource on this object and changes its volume, while MuteAll sets the mute
// flag of the sources across the world. The two settings are separate: unmuting does not bring the
// volume back.
void GameMaster::SetMusicVolumeToZero() {
    if (auto* music = object().get_component<engine::AudioSource>()) music->set_volume(0.0f);
}

void GameMaster::MuteAll(bool mute) {
    runtime().world().for_each_object_of_type<engine::AudioSource>(
        [mute](engine::AudioSource& source) { source.set_mute(mute); });
}

void GameMaster::EnableListeners() {
    runtime().world().for_each_object_of_type<engine::AudioListener>(
        [](engine::AudioListener& listener) { listener.set_enabled(true); });
}

// The cover goes up before the load is requested, because the load is asynchronous and the current
// scene goes on in the meantime.
void GameMaster::ShowLoadingSplashAndLoad(std::string_view scene) {
    LoadingSplash->set_active(true);
    runtime().scenes().load_async(scene);
}

void GameMaster::PausedHere() {
    MuteAll(true);
    PanelName = Pause;
    // Any stored value other than 0 means that ads are removed. The mute and the state change are
    // already done by then, so the pause itself does not depend on the ad.
    if (runtime().prefs().get_int(keys::AdsRemoved, 0) != 0) return;
    if (auto facade = GoogleAdMobController::Instance(runtime()))
        facade->ShowVideoAd();
    else
        log().warning(describe() + ": no ad facade for the pause ad");
}

void GameMaster::Resume() {
    MuteAll(false);
    // The state changes only if the pause panel is really showing, so a call from another screen
    // does not dismiss that screen.
    if (PausePanel->active_self()) PanelName = GamePlay;
    runtime().time().set_time_scale(1.0f);
    togle = true;
}

// Leaves PanelName alone: the current screen's state continues underneath, and SettingBackClicked
// undoes both steps.
void GameMaster::SettingClicked() {
    runtime().time().set_time_scale(0.0f);
    MuteAll(true);
}

void GameMaster::SettingBackClicked() {
    runtime().time().set_time_scale(1.0f);
    MuteAll(false);
}

void GameMaster::Restart() {
    EnableListeners();
    // A restart from game over arrives with the time scale at 0.
    runtime().time().set_time_scale(1.0f);
    ShowLoadingSplashAndLoad(runtime().scenes().current_name());
}

void GameMaster::MenuBack() {
    EnableListeners();
    ShowLoadingSplashAndLoad(scenes::MainMenu);
}

void GameMaster::Next() {
    // Health is not touched here: if it is below 2.1, the next update puts game over back.
    PanelName = GamePlay;
    runtime().time().set_time_scale(1.0f);
    togle = true;
}

void GameMaster::OnGun() {
    runtime().time().set_time_scale(1.0f);
    ShowLoadingSplashAndLoad(scenes::Inventory);
}

void GameMaster::RateUS() { runtime().app().open_url(rateLink); }

void GameMaster::Continue() { runtime().time().set_time_scale(1.0f); }

void GameMaster::Dancing() {
    auto* animation = dancingText->object().get_component<engine::Animation>();
    // An animation without a default clip has an empty clip name, which leaves nothing to play.
    if (animation == nullptr || animation->default_clip().empty()) {
        log().warning(describe() + ": dancingText has no animation with a default clip to play");
        return;
    }
    animation->play(animation->default_clip());
}

void GameMaster::ShowRewardedAd() {
    // The answer is only logged; the video is requested whether or not it is ready.
    const bool ready = RewardedVideoReady(runtime());
    log().info(ready ? "True" : "False");
    // The continue belongs to this mission: a video that finishes after the
    // player has left it restores nothing.
    ShowRewardedVideo(runtime(), [self = engine::Ref<GameMaster>(this)](engine::Runtime&) {
        if (GameMaster* master = self.get()) master->GameOverResume();
    });
}

void GameMaster::GameOverResume() {
    // Full health comes with the change of screen because update compares the hit points with 2.1
    // each frame; without it the next frame would return to game over.
    PlayerHealth->set_hit_points(engine::FpsPlayer::full_health);
    MuteAll(true);
    runtime().time().set_time_scale(1.0f);
    // Only a game over that is still on screen is replaced by play; any other state is kept.
    if (GameOverPanel->active_self()) PanelName = GamePlay;
}
