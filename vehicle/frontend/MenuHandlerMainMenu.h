#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class Runtime;
struct Sprite;
template <class T>
class Binder;
}  // namespace engine

// The vehicle mode's main menu: its panels, the coin counter, the mode's own
// sound switch ("PlayerVolume"), graphics quality, the showroom, the stored
// choice of vehicle and stage, loading that stage, coins for a watched
// video, and leaving.
//
// The panel flags are the menu's own memory of what it opened: EnableMenu
// hides panels without touching them, so after it a flag may say open for a
// hidden panel, and the next toggle then only clears the flag.
class MenuHandlerMainMenu : public engine::Component {
    ENGINE_COMPONENT(MenuHandlerMainMenu, engine::Component)
public:
    static constexpr std::int32_t videoReward = 1500;

    static void bind(engine::Binder<MenuHandlerMainMenu>& b);

    // The current scene's menu, or nullptr when the scene has none.
    static MenuHandlerMainMenu* Instance(engine::Runtime& runtime);

    engine::Ref<engine::Text> coinsLabel;
    engine::Ref<engine::SceneObject> backgroundMenu;
    engine::Ref<engine::SceneObject> entranceMenu;
    engine::Ref<engine::SceneObject> optionsMenu;
    engine::Ref<engine::SceneObject> graphicsMenu;
    engine::Ref<engine::SceneObject> gameTypeMenu;
    engine::Ref<engine::SceneObject> selectVehicleMenu;
    engine::Ref<engine::SceneObject> showroom;
    engine::Ref<engine::SceneObject> freeRideStagesMenu;
    engine::Ref<engine::SceneObject> parkingStagesMenu;
    // Says on the vehicle selection panel why "Drive" refused the selected
    // vehicle for the chosen stage; hidden until then and after a drive.
    engine::Ref<engine::Text> driveNotice;
    engine::Ref<engine::SceneObject> getCoinsMenu;
    engine::Ref<engine::SceneObject> loadingMenu;
    bool optionsMenuOn = false;
    bool graphicsMenuOn = false;
    bool showroomMenuOn = false;
    bool soundsOn = false;
    engine::Ref<engine::Image> soundSprite;
    const engine::Sprite* soundsONSprite = nullptr;
    const engine::Sprite* soundsOFFSprite = nullptr;

    // The vehicle coins as stored, 0 when missing.
    std::int32_t playerCoins() const;

    void EnableMenu(engine::SceneObject* activeMenu);
    void OptionsMenu();
    void GraphicsMenu();
    void EnableSound();
    void EnableBackground();
    void DisableBackground();
    void ShowroomMenu();
    // Stores the vehicle the stages are driven with; one the player does not
    // own is refused with a warning, even when a step and the press on the
    // select control come in the same frame.
    void SelectCar(int carIndex);
    void SelectScene(const std::string& selectedLevelIndex);
    // Loads the stage stored under "SceneIndex" behind the loading panel. A
    // stage that is not in the build (none chosen yet, or a scene this build
    // does not have), or one that keeps the selected vehicle off (selected
    // for another stage), loads nothing: the menu stays as it is and says why.
    void StartScene();
    void LowGraphics();
    void MedGraphics();
    void HighGraphics();
    void EarnVirtualItem(bool successful);
    // The get-coins panel's video: a video watched to the end pays 1500
    // vehicle coins, even when the menu has gone by the time it ends.
    void ShowRewardedAd();
    void Exit();
    // Back to the commando main menu, behind the loading panel.
    void BackToMainMenu();

    void start() override;
    void update() override;
};
