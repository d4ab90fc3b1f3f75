/*
 * Runs the in-game menu through engine state that outlives a single call: the time scale, the
 * listener volume and the enabled flag of the audio sources. The start step sets the running speed
 * and takes over a stored sound choice; after that the bound button methods do the work. The flag
 * optionsMenuOn decides whether the next OptionsMenu press opens or closes the panel, and SetSound
 * keeps the volume, the button's sprite and soundsOn in step.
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

// Used at the start and again when the panel closes, so resuming gives back the speed the scene
// began with. SceneVehicleSpawner has its own 1.2 for awake, so a new speed has to go into both
// places.
constexpr float playingTimeScale = 1.2f;

}  // namespace

void MenuHandlerGameplay::bind(engine::Binder<MenuHandlerGameplay>& b) {
    b.field("admob", &MenuHandlerGameplay::admob).required();
    b.field("totalEnergyBar", &MenuHandlerGameplay::totalEnergyBar).required();
    b.field("totalPointsLabel", &MenuHandlerGameplay::totalPointsLabel).required();
    b.field("overSpeedBar", &MenuHandlerGameplay::overSpeedBar).required();
    b.field("gameplayCanvas", &MenuHandlerGameplay::gameplayCanvas).required();
    b.field("gameoverCanvas", &MenuHandlerGameplay::gameoverCanvas).required();
    b.field("batterySFX", &MenuHandlerGameplay::batterySFX).required();
    b.field("coinsSFX", &MenuHandlerGameplay::coinsSFX).required();
    b.field("lowBatterySFX", &MenuHandlerGameplay::lowBatterySFX).required();
    b.field("optionsMenu", &MenuHandlerGameplay::optionsMenu).required();
    b.field("soundSprite", &MenuHandlerGameplay::soundSprite).required();
    b.field("soundsONSprite", &MenuHandlerGameplay::soundsONSprite).required();
    b.field("soundsOFFSprite", &MenuHandlerGameplay::soundsOFFSprite).required();
    b.method("OptionsMenu", &MenuHandlerGameplay::OptionsMenu);
    b.method("EnableSound", &MenuHandlerGameplay::EnableSound);
    b.method("ResetCar", &MenuHandlerGameplay::ResetCar);
    b.method("RestartScene", &MenuHandlerGameplay::RestartScene);
    b.method("MainMenu", &MenuHandlerGameplay::MainMenu);
    b.method("EnableMenu", &MenuHandlerGameplay::EnableMenu);
}

MenuHandlerGameplay* MenuHandlerGameplay::Instance(engine::Runtime& runtime) {
    return engine::Remembered<MenuHandlerGameplay>::get(runtime);
}

void MenuHandlerGameplay::start() {
    runtime().time().set_time_scale(playingTimeScale);
    engine::Prefs& prefs = runtime().prefs();
    // A scene started without the vehicle menu has no stored choice: the
    // sound stays as the engine has it and the button as the scene draws it.
    if (prefs.has_key(keys::PlayerVolume)) {
        if (prefs.get_int(keys::PlayerVolume) == 0) {
            SetSound(false);
            // Without this return the last line would turn soundsOn back to true after the sound
            // was muted.
            return;
        }
        SetSound(true);
    }
    soundsOn = true;
}

void MenuHandlerGameplay::SetSound(bool on) {
    runtime().audio().set_listener_volume(on ? 1.0f : 0.0f);
    soundSprite->set_sprite(on ? soundsONSprite : soundsOFFSprite);
    soundsOn = on;
}

// The panel is hidden first, so passing the panel itself still ends with it shown, and passing
// null just closes it. The pause flag and the clock are left to OptionsMenu.
void MenuHandlerGameplay::EnableMenu(engine::SceneObject* activeMenu) {
    optionsMenu->set_active(false);
    if (activeMenu != nullptr) activeMenu->set_active(true);
}

void MenuHandlerGameplay::OptionsMenu() {
    // Collected before anything changes, so that a source on the panel that
    // is about to show is left alone.
    const std::vector<engine::AudioSource*> sources = runtime().world().find_objects_of_type<engine::AudioSource>();
    runtime().instantiate(*admob, engine::Vec3::zero(), engine::Quat::identity());
    const bool opening = !optionsMenuOn;
    if (opening) {
        EnableMenu(optionsMenu.get());
        runtime().time().set_time_scale(0.0f);
    } else {
        EnableMenu(nullptr);
        runtime().time().set_time_scale(playingTimeScale);
    }
    optionsMenuOn = opening;
    // The soundtrack plays on through the pause.
    for (engine::AudioSource* source : sources)
        if (source->object().get_component<Soundtracks>() == nullptr) source->set_enabled(!opening);
}

void MenuHandlerGameplay::EnableSound() {
    // The stored value is what gets flipped, not soundsOn: a stored 0 becomes 1 and the sound
    // comes on, while a stored 1 becomes 0 and mutes it.
    const bool on = runtime().prefs().get_int(keys::PlayerVolume) == 0;
    runtime().prefs().set_int(keys::PlayerVolume, on ? 1 : 0);
    SetSound(on);
}

void MenuHandlerGameplay::ResetCar() {
    SceneVehicleSpawner* spawner = SceneVehicleSpawner::Instance(runtime());
    engine::SceneObject* vehicle = runtime().find_with_tag(vehicle_tags::Player);
    // The vehicle is created at run time, and the spawner creates none when it finds no template,
    // so a missing one is reported here and the press does nothing.
    if (spawner == nullptr || vehicle == nullptr) {
        log().warning(describe() + ": ResetCar needs the scene's vehicle spawner and the object tagged Player");
        return;
    }
    const engine::Transform& pose = spawner->transform();
    // On the highway this jump back can leave road segments more than a ring length ahead, which
    // RoadPooling then brings back by whole laps.
    vehicle->transform().set_position(pose.position());
    vehicle->transform().set_rotation(pose.rotation());
}

// The time scale is not touched here; after a restart from the pause, the start step of the
// reloaded scene sets it to the running speed.
void MenuHandlerGameplay::RestartScene() { runtime().scenes().load_async(runtime().scenes().current_index()); }

void MenuHandlerGameplay::MainMenu() { runtime().scenes().load_async(0); }
