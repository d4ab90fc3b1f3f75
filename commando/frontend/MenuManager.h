#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/VideoNetwork.h"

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
    void yes();
    void No();
    void MoreGames();
    void Rateus();
    void ShowRewardedAd();
    // The video's result callback. It needs nothing of the menu, so a result
    // that arrives after the menu is gone (a scene switch while the video
    // played) still pays; it may run on the network's own thread.
    static void HandleShowResult(engine::Runtime& runtime, engine::VideoShowResult result);

    void start() override;
};
