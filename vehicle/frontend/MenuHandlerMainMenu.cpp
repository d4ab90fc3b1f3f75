/*
 * Turns the main menu's button presses into changes of panels, stored preferences and scene loads.
 * Coins, sound, the chosen vehicle and the stage live in the preferences, while a few flags
 * remember which panels the menu opened. SelectCar and SelectScene only store a choice; StartScene
 * reads both back, checks them, and only then shows the loading panel and starts the load. The
 * coin label is refreshed from the store each frame, so a payment shows without a further call.
 */
#include "vehicle/frontend/MenuHandlerMainMenu.h"

#include "ads/GoogleAdMobController.h"
#include "core/Balance.h"
#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/AudioState.h"
#include "engine/runtime/Remembered.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "vehicle/frontend/Showroom.h"
#include "vehicle/frontend/ShowroomHandler.h"
#include "vehicle/frontend/VehicleList.h"

namespace {

constexpr int menuFrameRate = 50;
// These three numbers go straight to set_quality_level, so they have to match the quality levels
// the project defines.
constexpr int lowQuality = 0;
constexpr int mediumQuality = 3;
constexpr int highQuality = 5;

// Saved at once: coins earned from an ad must not be lost to a crash.
void earn_vehicle_coins(engine::Prefs& prefs, bool successful) {
    // A video that was not finished changes nothing and saves nothing.
    if (!successful) return;
    prefs.set_int(keys::PlayerCoins,
                  add_saturating(prefs.get_int(keys::PlayerCoins), MenuHandlerMainMenu::videoReward));
    prefs.save();
}

// The options and graphics panels share a place on screen: opening one
// closes the other, pressing its button again closes it.
void toggle_panel(engine::SceneObject& panel, bool& panel_on, engine::SceneObject& other, bool& other_on) {
    // The flag decides, not the panel's own active state, so each branch changes the two together.
    if (panel_on) {
        panel.set_active(false);
        panel_on = false;
        return;
    }
    panel.set_active(true);
    panel_on = true;
    // Done even when the other panel is closed already, so that after an opening just one of the
    // two flags is on.
    other.set_active(false);
    other_on = false;
}

}  // namespace

void MenuHandlerMainMenu::bind(engine::Binder<MenuHandlerMainMenu>& b) {
    b.purpose("The vehicle mode's main menu: panels, coins, sound, graphics, vehicle and stage choice");
    b.field("coinsLabel", &MenuHandlerMainMenu::coinsLabel, "the Text that shows the stored vehicle coins").required();
    b.field("backgroundMenu", &MenuHandlerMainMenu::backgroundMenu, "the menu's background").required();
    b.field("entranceMenu", &MenuHandlerMainMenu::entranceMenu, "the entrance panel").required();
    b.field("optionsMenu", &MenuHandlerMainMenu::optionsMenu, "the options panel").required();
    b.field("graphicsMenu", &MenuHandlerMainMenu::graphicsMenu, "the graphics quality panel").required();
    b.field("gameTypeMenu", &MenuHandlerMainMenu::gameTypeMenu, "the panel of game types").required();
    b.field("selectVehicleMenu", &MenuHandlerMainMenu::selectVehicleMenu, "the vehicle selection panel").required();
    b.field("showroom", &MenuHandlerMainMenu::showroom, "the showroom that ShowroomMenu opens and closes").required();
    b.field("freeRideStagesMenu", &MenuHandlerMainMenu::freeRideStagesMenu, "the free ride stage list").required();
    b.field("parkingStagesMenu", &MenuHandlerMainMenu::parkingStagesMenu, "the parking stage list").required();
    b.field("getCoinsMenu", &MenuHandlerMainMenu::getCoinsMenu, "the panel with the video that pays coins").required();
    b.field("loadingMenu", &MenuHandlerMainMenu::loadingMenu, "the loading panel shown while a stage loads").required();
    // Not required, unlike the panels: StartScene tests it before each use, while the panels are
    // dereferenced unchecked.
    b.field("driveNotice", &MenuHandlerMainMenu::driveNotice,
            "the Text on the vehicle selection panel that says why Drive refused the vehicle");
    b.field("optionsMenuOn", &MenuHandlerMainMenu::optionsMenuOn, "whether the menu opened the options panel last");
    b.field("graphicsMenuOn", &MenuHandlerMainMenu::graphicsMenuOn, "whether the menu opened the graphics panel last");
    b.field("showroomMenuOn", &MenuHandlerMainMenu::showroomMenuOn, "whether the menu opened the showroom last");
    b.field("soundsOn", &MenuHandlerMainMenu::soundsOn, "whether the mode's own sound is on (stored as PlayerVolume)");
    b.field("soundSprite", &MenuHandlerMainMenu::soundSprite, "the Image of the sound switch").required();
    b.field("soundsONSprite", &MenuHandlerMainMenu::soundsONSprite, "the sound switch's sprite while sound is on")
        .required();
    b.field("soundsOFFSprite", &MenuHandlerMainMenu::soundsOFFSprite, "the sound switch's sprite while sound is off")
        .required();
    b.method("EnableMenu", &MenuHandlerMainMenu::EnableMenu, "hides every panel and shows the one given");
    b.method("OptionsMenu", &MenuHandlerMainMenu::OptionsMenu,
             "opens the options panel (closing graphics), or closes it");
    b.method("GraphicsMenu", &MenuHandlerMainMenu::GraphicsMenu,
             "opens the graphics panel (closing options), or closes it");
    b.method("EnableSound", &MenuHandlerMainMenu::EnableSound, "switches the mode's sound on or off and stores it");
    b.method("EnableBackground", &MenuHandlerMainMenu::EnableBackground, "shows the background");
    b.method("DisableBackground", &MenuHandlerMainMenu::DisableBackground, "hides the background");
    b.method("ShowroomMenu", &MenuHandlerMainMenu::ShowroomMenu, "opens the showroom, or closes it");
    b.method("SelectCar", &MenuHandlerMainMenu::SelectCar,
             "stores vehicle N as the one to drive, if the player owns it");
    b.method("SelectScene", &MenuHandlerMainMenu::SelectScene, "stores the stage to start (as SceneIndex)");
    b.method("StartScene", &MenuHandlerMainMenu::StartScene,
             "loads the stored stage behind the loading panel, if the build has it and it allows the vehicle");
    b.method("LowGraphics", &MenuHandlerMainMenu::LowGraphics, "sets the lowest graphics quality");
    b.method("MedGraphics", &MenuHandlerMainMenu::MedGraphics, "sets the middle graphics quality");
    b.method("HighGraphics", &MenuHandlerMainMenu::HighGraphics, "sets the highest graphics quality");
    b.method("EarnVirtualItem", &MenuHandlerMainMenu::EarnVirtualItem,
             "pays 1500 vehicle coins when true, saved at once");
    b.method("ShowRewardedAd", &MenuHandlerMainMenu::ShowRewardedAd,
             "shows a video that pays 1500 vehicle coins when watched to the end");
    b.method("Exit", &MenuHandlerMainMenu::Exit, "quits the game");
    b.method("BackToMainMenu", &MenuHandlerMainMenu::BackToMainMenu,
             "goes back to the commando main menu behind the loading panel");
}

MenuHandlerMainMenu* MenuHandlerMainMenu::Instance(engine::Runtime& runtime) {
    return engine::Remembered<MenuHandlerMainMenu>::get(runtime);
}

std::int32_t MenuHandlerMainMenu::playerCoins() const { return runtime().prefs().get_int(keys::PlayerCoins); }

void MenuHandlerMainMenu::start() {
    // The time scale is set on the runtime, so the menu puts it back to normal itself rather than
    // rely on what ran before it.
    runtime().time().set_time_scale(1.0f);
    runtime().time().set_target_frame_rate(menuFrameRate);
    engine::Prefs& prefs = runtime().prefs();
    // Written only when absent, so a balance from an earlier run is kept.
    if (!prefs.has_key(keys::PlayerCoins)) prefs.set_int(keys::PlayerCoins, 0);
    // No key means a first run, a nonzero value sound on, and zero sound off. The first run stores
    // 1, so the next start takes the second branch and sets full volume and the matching icon.
    if (!prefs.has_key(keys::PlayerVolume)) {
        // A first run keeps the listener volume and the icon the scene has.
        prefs.set_int(keys::PlayerVolume, 1);
        soundsOn = true;
    } else if (prefs.get_int(keys::PlayerVolume) != 0) {
        runtime().audio().set_listener_volume(1.0f);
        soundSprite->set_sprite(soundsONSprite);
        soundsOn = true;
    } else {
        runtime().audio().set_listener_volume(0.0f);
        soundSprite->set_sprite(soundsOFFSprite);
        soundsOn = false;
    }
}

// Polls the stored balance, so code that changes the coins need not tell the menu. The label is
// written only when its text differs, which leaves it alone in frames without a change.
void MenuHandlerMainMenu::update() {
    const std::string coins = std::to_string(playerCoins());
    if (coinsLabel->text() != coins) coinsLabel->set_text(coins);
}

// Hides the nine listed panels first and shows the given one last, so a panel from the list ends
// up visible. With null they all stay hidden and a warning is logged. The background and the
// showroom are not in the list and keep their state.
void MenuHandlerMainMenu::EnableMenu(engine::SceneObject* activeMenu) {
    for (engine::Ref<engine::SceneObject>* panel :
         {&entranceMenu, &optionsMenu, &graphicsMenu, &gameTypeMenu, &selectVehicleMenu, &freeRideStagesMenu,
          &parkingStagesMenu, &getCoinsMenu, &loadingMenu})
        (*panel)->set_active(false);
    if (activeMenu == nullptr) {
        log().warning(describe() + ": EnableMenu was given no panel to show");
        return;
    }
    activeMenu->set_active(true);
}

void MenuHandlerMainMenu::OptionsMenu() { toggle_panel(*optionsMenu, optionsMenuOn, *graphicsMenu, graphicsMenuOn); }

void MenuHandlerMainMenu::GraphicsMenu() { toggle_panel(*graphicsMenu, graphicsMenuOn, *optionsMenu, optionsMenuOn); }

void MenuHandlerMainMenu::EnableSound() {
    engine::Prefs& prefs = runtime().prefs();
    // Switches from the stored value rather than from soundsOn: a stored 1 becomes 0 and silence,
    // a stored 0 becomes 1 and full volume. Store, listener, icon and flag are then set from the
    // one result, so they agree.
    soundsOn = prefs.get_int(keys::PlayerVolume) == 0;
    prefs.set_int(keys::PlayerVolume, soundsOn ? 1 : 0);
    runtime().audio().set_listener_volume(soundsOn ? 1.0f : 0.0f);
    soundSprite->set_sprite(soundsOn ? soundsONSprite : soundsOFFSprite);
}

void MenuHandlerMainMenu::EnableBackground() { backgroundMenu->set_active(true); }

void MenuHandlerMainMenu::DisableBackground() { backgroundMenu->set_active(false); }

void MenuHandlerMainMenu::ShowroomMenu() {
    if (showroomMenuOn) {
        showroom->set_active(false);
        showroomMenuOn = false;
        return;
    }
    // Switched on before the lookup below, which is after an active Showroom; asked first, it
    // could find none.
    showroom->set_active(true);
    showroomMenuOn = true;
    if (Showroom* stand = Showroom::Instance(runtime()))
        stand->SpawnCar();
    else
        log().error(describe() + ": there is no active Showroom to put a vehicle on the stand");
}

void MenuHandlerMainMenu::SelectCar(int carIndex) {
    // The showroom's handler answers when there is one. Without it the existence of the vehicle's
    // ownership key decides, so a choice can still be made.
    const ShowroomHandler* handler = ShowroomHandler::Instance(runtime());
    const bool owned = handler != nullptr ? handler->Owns(carIndex)
                                          : runtime().prefs().has_key(keys::indexed(keys::OwnedCarIndex, carIndex));
    // A refusal leaves the vehicle chosen earlier in the store.
    if (!owned) {
        log().warning(describe() + ": " + VehicleList::describe_kind(carIndex) +
                      " is not owned, so it is not selected; buy it in the showroom first");
        return;
    }
    runtime().prefs().set_int(keys::CarIndex, carIndex);
}

// Stores the text unchecked. It is used as a scene name despite the parameter's name: StartScene
// looks it up in the build and loads by it.
void MenuHandlerMainMenu::SelectScene(const std::string& selectedLevelIndex) {
    runtime().prefs().set_string(keys::SceneIndex, selectedLevelIndex);
}

// Each check that fails returns before the loading panel is shown, so a refused start leaves the
// menu open for another choice. The order matters for the messages: an empty choice is told apart
// from a stage the build does not have.
void MenuHandlerMainMenu::StartScene() {
    const std::string stage = runtime().prefs().get_string(keys::SceneIndex);
    if (stage.empty()) {
        log().warning("No stage chosen yet (\"SceneIndex\" is empty); choose one in the stage list");
        return;
    }
    if (!runtime().scenes().index_of(stage)) {
        log().warning("The stage \"" + stage + "\" is not in this build; choose another in the stage list");
        return;
    }
    const std::int32_t vehicle = runtime().prefs().get_int(keys::CarIndex);
    // With no handler nothing forbids the vehicle, and the start goes ahead.
    if (const ShowroomHandler* handler = ShowroomHandler::Instance(runtime()); handler && handler->Forbids(vehicle)) {
        log().warning("The " + VehicleList::describe_kind(vehicle) + " cannot be driven on \"" + stage +
                      "\"; select another in the showroom");
        // The warning goes to the log, so the player sees the reason only when the optional notice
        // is set.
        if (engine::Text* notice = driveNotice.get()) {
            notice->set_text("This vehicle cannot be driven on this stage: select another");
            notice->object().set_active(true);
        }
        return;
    }
    // Clears a refusal left on screen by an earlier try.
    if (engine::Text* notice = driveNotice.get()) notice->object().set_active(false);
    // Shown before the load begins, so that the panel is up while the stage loads in the
    // background.
    EnableMenu(loadingMenu.get());
    runtime().scenes().load_async(stage);
}

void MenuHandlerMainMenu::LowGraphics() { runtime().app().set_quality_level(lowQuality); }

void MenuHandlerMainMenu::MedGraphics() { runtime().app().set_quality_level(mediumQuality); }

void MenuHandlerMainMenu::HighGraphics() { runtime().app().set_quality_level(highQuality); }

// Shares its work with the ad callback below, which has to pay even without a menu.
void MenuHandlerMainMenu::EarnVirtualItem(bool successful) { earn_vehicle_coins(runtime().prefs(), successful); }

void MenuHandlerMainMenu::ShowRewardedAd() {
    const engine::Ref<GoogleAdMobController> facade = GoogleAdMobController::Instance(runtime());
    if (!facade) {
        log().warning(describe() + ": no ad facade, so no video to watch for coins");
        return;
    }
    // The answer may come after the menu is gone, so the callback holds a Ref it can test instead
    // of a bare this. If the menu no longer exists, the coins go straight to the store; either way
    // a finished video pays once. The runtime is captured by reference and must outlive the
    // callback.
    facade->ShowRewardedVideo([&runtime = runtime(), self = engine::Ref<MenuHandlerMainMenu>(this)](bool finished) {
        if (MenuHandlerMainMenu* menu = self.get())
            menu->EarnVirtualItem(finished);
        else
            earn_vehicle_coins(runtime.prefs(), finished);
    });
}

void MenuHandlerMainMenu::Exit() { runtime().app().quit(); }

// Loads a fixed scene, so it needs none of StartScene's checks, and the stored stage and vehicle
// stay as they are.
void MenuHandlerMainMenu::BackToMainMenu() {
    EnableMenu(loadingMenu.get());
    runtime().scenes().load_async(scenes::MainMenu);
}
