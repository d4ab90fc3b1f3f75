#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
class Runtime;
struct AudioClip;
struct Sprite;
struct Template;
template <class T>
class Binder;
}  // namespace engine

// The in-game menu of a vehicle scene: the options panel pauses the game
// (time scale 0, every sound but the soundtrack off) and asks for an ad on
// each press, the sound button keeps its choice in "PlayerVolume", and the
// other buttons put the vehicle back at its spawn pose, restart the scene or
// go back to the first scene. It also holds the HUD that the vehicle's own
// behaviour fills.
class MenuHandlerGameplay : public engine::Component {
    ENGINE_COMPONENT(MenuHandlerGameplay, engine::Component)
public:
    static void bind(engine::Binder<MenuHandlerGameplay>& b);

    static MenuHandlerGameplay* Instance(engine::Runtime& runtime);

    const engine::Template* admob = nullptr;
    engine::Ref<engine::Slider> totalEnergyBar;
    engine::Ref<engine::Text> totalPointsLabel;
    engine::Ref<engine::Animator> overSpeedBar;
    engine::Ref<engine::SceneObject> gameplayCanvas;
    engine::Ref<engine::SceneObject> gameoverCanvas;
    const engine::AudioClip* batterySFX = nullptr;
    const engine::AudioClip* coinsSFX = nullptr;
    const engine::AudioClip* lowBatterySFX = nullptr;
    engine::Ref<engine::SceneObject> optionsMenu;
    engine::Ref<engine::Image> soundSprite;
    const engine::Sprite* soundsONSprite = nullptr;
    const engine::Sprite* soundsOFFSprite = nullptr;
    bool optionsMenuOn = false;
    bool soundsOn = false;

    void OptionsMenu();
    void EnableSound();
    void ResetCar();
    void RestartScene();
    void MainMenu();
    void EnableMenu(engine::SceneObject* activeMenu);

    void start() override;

private:
    void SetSound(bool on);
};
