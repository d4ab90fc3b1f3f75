#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/motion/RigidBody.h"

namespace engine {
template <class T>
class Binder;
}  // namespace engine

// The player's vehicle runs on a battery: `energy` drains while the vehicle
// moves, a battery pickup gives back `batteryEnergy`, the gameplay menu's
// energy bar shows what is left, the low-battery sound plays once each time
// the energy falls below `lowEnergy`, and at none the game-over screen shows
// and the vehicle's engine stops. Outside a gameplay scene (the showroom) it
// stays full.
class VehicleBattery : public engine::Component {
    ENGINE_COMPONENT(VehicleBattery, engine::Component)
public:
    static void bind(engine::Binder<VehicleBattery>& b);

    float maxEnergy = 100.0f;
    float energy = 100.0f;
    float drainPerSecond = 0.5f;  // while moving faster than movingSpeed
    float movingSpeed = 1.0f;     // units per second
    float lowEnergy = 20.0f;
    float batteryEnergy = 50.0f;
    engine::Ref<engine::AudioSource> audioSource;  // the vehicle's own; its object's when unset

    void Recharge();
    bool empty() const noexcept { return empty_; }

    void awake() override;
    void update() override;

private:
    void ShowEnergy();

    engine::Ref<engine::RigidBody> body_;
    bool warned_ = false;
    bool empty_ = false;
};
