#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/shooter/FpsPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
template <class T>
class Binder;
}  // namespace engine

class WaveSpawner;

// The screens of a commando mission: play (health and kill counter), pause,
// game over with a continue paid for by a rewarded video, and level
// complete after every cleared wave. `PanelName` is the screen state; the
// panels are forced to match it every frame. The rules live elsewhere: the
// hit points in the shooter framework's player, the kills in the store, the
// cleared waves in the spawner, the coins in the wallet.
class GameMaster : public engine::Component {
    ENGINE_COMPONENT(GameMaster, engine::Component)
public:
    static void bind(engine::Binder<GameMaster>& b);

    static constexpr float game_over_below = 2.1f;

    engine::Ref<engine::SceneObject> GamePlayPanel;
    engine::Ref<engine::SceneObject> PausePanel;
    engine::Ref<engine::SceneObject> GameOverPanel;
    engine::Ref<engine::SceneObject> LevelCompletPanel;
    engine::Ref<engine::SceneObject> LoadingSplash;
    engine::Ref<WaveSpawner> waveM;
    std::string PanelName;
    std::int32_t Killed = 0;
    engine::Ref<engine::Text> killedText;
    engine::Ref<engine::Text> highScore;
    engine::Ref<engine::Text> dancingText;
    engine::Ref<engine::Text> HealthText;
    engine::Ref<engine::Image> healthimage;
    engine::Ref<engine::FpsPlayer> PlayerHealth;
    float health = 0.0f;
    bool togle = false;
    // The game's own store page, set in the scene.
    std::string rateLink;

    void PausedHere();
    void Resume();
    void SettingClicked();
    void SettingBackClicked();
    void Restart();
    void MenuBack();
    void Next();
    void OnGun();
    void RateUS();
    void Continue();
    void Dancing();
    void ShowRewardedAd();
    // The paid continue, once a rewarded video has finished.
    void GameOverResume();

    void awake() override;
    void start() override;
    void update() override;

private:
    void ShowScreen(bool play, bool pause, bool gameOver, bool levelComplete);
    void SetMusicVolumeToZero();
    void MuteAll(bool mute);
    void EnableListeners();
    void ShowLoadingSplashAndLoad(std::string_view scene);
};
