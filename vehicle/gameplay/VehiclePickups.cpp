/*
 * Turns trigger contacts into coins, battery charge and sounds. A contact is sorted by coin pool
 * membership first and by tag second, and one that matches neither is left alone. Every accepted
 * pickup ends in Collect, which deactivates it, and that inactive state is what makes
 * on_trigger_enter ignore further contacts with it.
 */
#include "vehicle/gameplay/VehiclePickups.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "core/Balance.h"
#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/motion/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/CoinsPooling.h"
#include "vehicle/gameplay/MenuHandlerGameplay.h"
#include "vehicle/gameplay/VehicleBattery.h"

namespace {

constexpr std::string_view batteryTag = "Battery";
constexpr std::array<std::pair<std::string_view, std::int32_t>, 4> coinTags{{
    {"TwentyFiveCoins", 25},
    {"FiftyCoins", 50},
    {"HundredCoins", 100},
    {"FiveHundredCoins", 500},
}};

// Compares addresses, not tags, in a linear search; a null pool simply contains nothing.
bool in_pool(const CoinsPooling* pool, const engine::SceneObject& object) {
    return pool != nullptr && std::any_of(pool->pooledObjects.begin(), pool->pooledObjects.end(),
                                          [&object](const auto& coin) { return coin.get() == &object; });
}

}  // namespace

void VehiclePickups::bind(engine::Binder<VehiclePickups>& b) {
    b.purpose("Collects the coins, collectables and batteries the player's vehicle drives through");
    b.field("coinValue", &VehiclePickups::coinValue, "coins a coin of the highway's coin pool pays");
    b.field("audioSource", &VehiclePickups::audioSource,
            "the AudioSource the pickup sounds play on; unset: its object's");
}

void VehiclePickups::awake() {
    if (!audioSource) audioSource = object().get_component<engine::AudioSource>();
}

void VehiclePickups::on_trigger_enter(engine::Collider& other) {
    const MenuHandlerGameplay* hud = MenuHandlerGameplay::Instance(runtime());
    engine::SceneObject& pickup = other.object();
    // A pickup with several colliders, or met by several of the vehicle's,
    // is taken once.
    if (hud == nullptr || !pickup.active_self()) return;
    // Tested before the tags, so a pooled coin pays coinValue even if its tag is in coinTags.
    if (in_pool(CoinsPooling::Instance(runtime()), pickup)) {
        Collect(pickup, coinValue, hud->coinsSFX);
        return;
    }
    if (pickup.tag() == batteryTag) {
        // A vehicle without a VehicleBattery still uses up the pickup and plays the sound.
        if (auto* battery = object().get_component<VehicleBattery>()) battery->Recharge();
        Collect(pickup, 0, hud->batterySFX);
        return;
    }
    // The loop needs no break: the tags in the table differ, so at most one entry matches.
    for (const auto& [tag, coins] : coinTags)
        if (pickup.tag() == tag) Collect(pickup, coins, hud->coinsSFX);
}

void VehiclePickups::Collect(engine::SceneObject& pickup, std::int32_t coins, const engine::AudioClip* sound) {
    pickup.set_active(false);
    // A battery passes 0 coins and so skips both the preference write and the save.
    if (coins != 0) {
        engine::Prefs& prefs = runtime().prefs();
        prefs.set_int(keys::PlayerCoins, add_saturating(prefs.get_int(keys::PlayerCoins), coins));
        // Saved at once: coins driven through must not be lost to a crash.
        prefs.save();
    }
    // Without an audio source the pickup still counts, only silently.
    if (audioSource) audioSource->play_one_shot(sound);
}
