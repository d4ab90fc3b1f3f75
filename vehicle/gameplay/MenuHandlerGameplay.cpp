/*
 * Runs the pause panel, the sound switch and the scene buttons of a vehicle scene. start() sets
 * the playing speed and applies the stored sound choice; after that each button calls its own
 * method. Pausing disables single audio sources, while the sound button changes the listener's
 * volume, so neither undoes the other. optionsMenuOn records whether the next press of the options
 * button opens or closes the panel.
 */
#include "vehicle/gameplay/MenuHandlerGameplay.h"

#include <vector>

#include "core/PrefKeys.h"
#include "engine/audio/AudioSource.h"
#include "engine/binding/Binder.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/AudioState.h"
#include "engine/runtime/Remembered.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "settings/Soundtracks.h"
#include "vehicle/gameplay/SceneVehicleSpawner.h"
#include "vehicle/gameplay/VehicleTags.h"

namespace {

// Normal play runs at 1.2 times real time. Both start() and closing the options panel set this
// value, so they have to agree.
constexpr float playingTimeScale = 1.2f;

}  // namespace

// admob, optionsMenu and soundSprite are dereferenced below without a check, so they must be set
// in the scene.
void MenuHandlerGameplay::bind(engine::Binder<MenuHandlerGameplay>& b) {
    b.purpose("The in-game menu of a vehicle scene: pause panel, sound switch, reset, restart, and the HUD");
    b.field("admob", &MenuHandlerGameplay::admob, "the ad template created on each press of the options button")
        .required();
    b.field("totalEnergyBar", &MenuHandlerGameplay::totalEnergyBar, "the Slider showing the battery's energy")
        .required();
    b.field("totalPointsLabel", &MenuHandlerGameplay::totalPointsLabel, "the Text showing the vehicle coins")
        .required();
    b.field("overSpeedBar", &MenuHandlerGameplay::overSpeedBar,
            "the Animator whose bool OverSpeed shows the over-speed indicator")
        .required();
    b.field("gameplayCanvas", &MenuHandlerGameplay::gameplayCanvas, "the HUD's canvas").required();
    b.field("gameoverCanvas", &MenuHandlerGameplay::gameoverCanvas, "the panel shown when the battery runs out")
        .required();
    b.field("batterySFX", &MenuHandlerGameplay::batterySFX, "the clip a battery pickup plays").required();
    b.field("coinsSFX", &MenuHandlerGameplay::coinsSFX, "the clip a coin or collectable pickup plays").required();
    b.field("lowBatterySFX", &MenuHandlerGameplay::lowBatterySFX, "the clip played once when the battery runs low")
        .required();
    b.field("optionsMenu", &MenuHandlerGameplay::optionsMenu, "the options panel that pauses the game").required();
    b.field("soundSprite", &MenuHandlerGameplay::soundSprite, "the Image of the sound button").required();
    b.field("soundsONSprite", &MenuHandlerGameplay::soundsONSprite, "the sound button's sprite while sound is on")
        .required();
    b.field("soundsOFFSprite", &MenuHandlerGameplay::soundsOFFSprite, "the sound button's sprite while sound is off")
        .required();
    b.method("OptionsMenu", &MenuHandlerGameplay::OptionsMenu,
             "opens the options panel and pauses (time scale 0, sounds off but the soundtrack), or closes it; asks for "
             "an ad");
    b.method("EnableSound", &MenuHandlerGameplay::EnableSound,
             "switches sound on or off and keeps the choice in PlayerVolume");
    b.method("ResetCar", &MenuHandlerGameplay::ResetCar,
             "puts the vehicle back at the spawner's pose, keeping its speed");
    b.method("RestartScene", &MenuHandlerGameplay::RestartScene, "loads the current scene again");
    b.method("MainMenu", &MenuHandlerGameplay::MainMenu, "loads the first scene");
    b.method("EnableMenu", &MenuHandlerGameplay::EnableMenu,
             "hides the options panel and shows the given menu, if any");
}

MenuHandlerGameplay* MenuHandlerGameplay::Instance(engine::Runtime& runtime) {
    return engine::Remembered<MenuHandlerGameplay>::get(runtime);
}

void MenuHandlerGameplay::start() {
    // Comes before the sound choice, because the muted case returns early and still needs the
    // playing speed.
    runtime().time().set_time_scale(playingTimeScale);
    engine::Prefs& prefs = runtime().prefs();
    // A scene started without the vehicle menu has no stored choice: the
    // sound stays as the engine has it and the button as the scene draws it.
    if (prefs.has_key(keys::PlayerVolume)) {
        // Zero means muted, and any other stored value counts as on. Returning here keeps soundsOn
        // false, which the last line would otherwise set to true.
        if (prefs.get_int(keys::PlayerVolume) == 0) {
            SetSound(false);
            return;
        }
        SetSound(true);
    }
    soundsOn = true;
}

// Keeps the listener volume, the button's sprite and soundsOn in step. It stores nothing; saving
// the choice is left to EnableSound().
void MenuHandlerGameplay::SetSound(bool on) {
    runtime().audio().set_listener_volume(on ? 1.0f : 0.0f);
    soundSprite->set_sprite(on ? soundsONSprite : soundsOFFSprite);
    soundsOn = on;
}

void MenuHandlerGameplay::EnableMenu(engine::SceneObject* activeMenu) {
    // Hiding comes first because the menu passed in may be the options panel itself, as when
    // OptionsMenu() opens it. In the reverse order it would end up hidden.
    optionsMenu->set_active(false);
    if (activeMenu != nullptr) activeMenu->set_active(true);
}

void MenuHandlerGameplay::OptionsMenu() {
    // Collected before anything changes, so that a source on the panel that
    // is about to show is left alone.
    const std::vector<engine::AudioSource*> sources = runtime().world().find_objects_of_type<engine::AudioSource>();
    // Happens on each press, on closing as well as on opening.
    runtime().instantiate(*admob, engine::Vec3::zero(), engine::Quat::identity());
    const bool opening = !optionsMenuOn;
    if (opening) {
        EnableMenu(optionsMenu.get());
        // The panel's pause is a time scale of 0, so whatever is driven by scaled time stands
        // still until the panel closes.
        runtime().time().set_time_scale(0.0f);
    } else {
        EnableMenu(nullptr);
        // Goes back to the playing speed of 1.2, not to 1.
        runtime().time().set_time_scale(playingTimeScale);
    }
    // Updated only after both branches, so the next press takes the other one.
    optionsMenuOn = opening;
    // The soundtrack plays on through the pause.
    for (engine::AudioSource* source : sources)
        if (source->object().get_component<Soundtracks>() == nullptr) source->set_enabled(!opening);
}

void MenuHandlerGameplay::EnableSound() {
    // The new state is the opposite of the stored choice, not of soundsOn: a stored 0 becomes 1
    // with the volume at 1, and a stored 1 becomes 0 with the volume at 0.
    const bool on = runtime().prefs().get_int(keys::PlayerVolume) == 0;
    runtime().prefs().set_int(keys::PlayerVolume, on ? 1 : 0);
    SetSound(on);
}

void MenuHandlerGameplay::ResetCar() {
    SceneVehicleSpawner* spawner = SceneVehicleSpawner::Instance(runtime());
    engine::SceneObject* vehicle = runtime().find_with_tag(vehicle_tags::Player);
    // Both are needed: the spawner gives the pose and the vehicle receives it. If either is
    // absent, the vehicle stays where it is and a warning is logged.
    if (spawner == nullptr || vehicle == nullptr) {
        log().warning(describe() + ": ResetCar needs the scene's vehicle spawner and the object tagged Player");
        return;
    }
    // The pose is read from the spawner's transform at the time of the press. Only position and
    // rotation are copied, so the vehicle's scale is left alone.
    const engine::Transform& pose = spawner->transform();
    vehicle->transform().set_position(pose.position());
    vehicle->transform().set_rotation(pose.rotation());
}

// The time scale is not touched here, even when the game is paused; start() sets it when the menu
// of the reloaded scene starts.
void MenuHandlerGameplay::RestartScene() { runtime().scenes().load_async(runtime().scenes().current_index()); }

void MenuHandlerGameplay::MainMenu() { runtime().scenes().load_async(0); }
