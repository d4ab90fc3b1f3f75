#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace engine {
class Runtime;
template <class T>
class Binder;
}  // namespace engine

// The armory: shows the weapons one at a time with their price or that they
// are unlocked, buys locked ones with coins from the wallet, pays coins for
// a finished rewarded video, and starts the mission the main menu remembered
// with the weapon on show. Weapon numbers are the indexes of `weapon`,
// `prices` and `gameObjectNames`; the unlock flags in the store carry the
// same numbers.
class WeaponSwitch : public engine::Component {
    ENGINE_COMPONENT(WeaponSwitch, engine::Component)
public:
    static void bind(engine::Binder<WeaponSwitch>& b);

    std::vector<engine::Ref<engine::SceneObject>> weapon;
    std::int32_t current = 0;
    std::int32_t ancientCurrent = 0;
    std::int32_t total = 0;
    engine::Ref<engine::SceneObject> playButton;
    engine::Ref<engine::SceneObject> lockButton;
    std::vector<std::int32_t> prices;
    engine::Ref<engine::Text> priceText;
    std::vector<std::string> gameObjectNames;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::SceneObject> NotEnough;
    engine::Ref<engine::SceneObject> buy;
    engine::Ref<engine::SceneObject> Unloced;
    engine::Ref<engine::SceneObject> loadingSplash;
    // Store pages: the maker's other games, and this game's own.
    std::string moreGamesUrl;
    std::string rateUsUrl;

    void nextVehicle();
    void preVehicle();
    // Buying a weapon that is already unlocked takes no coins.
    void BuyObject();
    // Starts the mission remembered under "Scene" with the weapon on show.
    // Without a mission of the build list to start, or with a locked weapon
    // on show, the armory stays as it is and says why in the log.
    void Play();
    void back();
    void MoreGames();
    void Rateus();
    void ShowRewardedAd();

    void start() override;
    void update() override;

private:
    // Waits, then shows the model of weapon `index` alone. Sequences are never
    // cancelled: after quick presses the last one started finishes last.
    engine::Routine SwitchTo(int index);
    void Browse(int step);
    bool IsUnlocked(int index) const;
    void CheckContent() const;
};
