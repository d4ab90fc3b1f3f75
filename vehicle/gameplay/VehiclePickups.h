#pragma once

#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
template <class T>
class Binder;
}  // namespace engine

// What the player's vehicle picks up by driving through it: a coin of the
// highway's coin pool pays `coinValue` vehicle coins, a collectable pays
// what its tag names ("TwentyFiveCoins" 25 ... "FiveHundredCoins" 500), a
// "Battery" recharges the vehicle's VehicleBattery. A pickup is deactivated
// (the pools and collectables bring theirs back), the coins go straight to
// "PlayerCoins" and are saved at once, and the gameplay menu's pickup sound
// plays on the vehicle's audio source. Outside a gameplay scene (the
// showroom) it picks up nothing.
class VehiclePickups : public engine::Component {
    ENGINE_COMPONENT(VehiclePickups, engine::Component)
public:
    static void bind(engine::Binder<VehiclePickups>& b);

    std::int32_t coinValue = 10;
    engine::Ref<engine::AudioSource> audioSource;  // the vehicle's own; its object's when unset

    void awake() override;
    void on_trigger_enter(engine::Collider& other) override;

private:
    void Collect(engine::SceneObject& pickup, std::int32_t coins, const engine::AudioClip* sound);
};
