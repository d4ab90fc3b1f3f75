#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Runtime;
template <class T>
class Binder;
}  // namespace engine

// The button actions of the commando main menu: a mission is only chosen
// here (the armory's play button starts it), the armory can be entered
// directly, the exit dialog quits or goes back, the store links leave the
// game, and a rewarded video pays coins.
class MenuManager : public engine::Component {
    ENGINE_COMPONENT(MenuManager, engine::Component)
public:
    static void bind(engine::Binder<MenuManager>& b);

    engine::Ref<engine::SceneObject> LoadingSplash;
    // Store addresses, set in the scene.
    std::string moreGamesLink;
    std::string rateLink;

    void LoadScene(const std::string& scene);
    void Showroom();
    // The vehicle mode's main menu, behind the loading cover.
    void VehicleMode();
    void yes();
    void No();
    void MoreGames();
    void Rateus();
    void ShowRewardedAd();

    void start() override;
};
