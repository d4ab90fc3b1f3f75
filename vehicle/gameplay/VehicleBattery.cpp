/*
 * Runs the vehicle's energy budget frame by frame: update drains it, refreshes the bar, then
 * checks the low and empty thresholds, while Recharge puts energy back. Both methods share two
 * flags: warned_ limits the sound to one play per dip, and empty_, once set, ends draining and
 * recharging for good. Without a MenuHandlerGameplay instance or a rigid body, found in awake,
 * update does nothing.
 */
#include "vehicle/gameplay/VehicleBattery.h"

#include <cmath>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/MenuHandlerGameplay.h"
#include "vehicle/gameplay/VehicleController.h"

namespace {

// The bar moves in hundredths: a finer drain would be a new value every frame.
constexpr float barSteps = 100.0f;

}  // namespace

void VehicleBattery::bind(engine::Binder<VehicleBattery>& b) {
    b.purpose("The player's vehicle battery: drains while moving, refilled by pickups, game over when empty");
    b.field("maxEnergy", &VehicleBattery::maxEnergy, "the full battery, in energy units");
    b.field("energy", &VehicleBattery::energy, "the energy left, in energy units");
    b.field("drainPerSecond", &VehicleBattery::drainPerSecond, "energy units used per second while moving");
    b.field("movingSpeed", &VehicleBattery::movingSpeed, "metres per second above which the vehicle counts as moving");
    b.field("lowEnergy", &VehicleBattery::lowEnergy, "energy units below which the low-battery sound plays once");
    b.field("batteryEnergy", &VehicleBattery::batteryEnergy, "energy units a battery pickup gives back");
    b.field("audioSource", &VehicleBattery::audioSource,
            "the AudioSource of the low-battery sound; unset: its object's");
    b.method("Recharge", &VehicleBattery::Recharge,
             "gives back batteryEnergy, up to maxEnergy; nothing once the battery has run out");
}

void VehicleBattery::awake() {
    if (!audioSource) audioSource = object().get_component<engine::AudioSource>();
    body_ = object().get_component<engine::RigidBody>();
}

// With the defaults, 10 left becomes 60, and 90 stops at 100. The warning is rearmed only when the
// refill reaches lowEnergy, so one that stays below it does not bring the sound again.
void VehicleBattery::Recharge() {
    if (empty_) return;
    energy = std::min(maxEnergy, energy + batteryEnergy);
    if (energy >= lowEnergy) warned_ = false;
    ShowEnergy();
}

void VehicleBattery::update() {
    MenuHandlerGameplay* hud = MenuHandlerGameplay::Instance(runtime());
    if (hud == nullptr || empty_ || !body_) return;
    if (body_->velocity().length() > movingSpeed)
        energy = std::max(0.0f, energy - drainPerSecond * static_cast<float>(runtime().time().delta_time()));
    // Comes before the zero check so that the bar also shows the final drop to empty; later
    // updates return early.
    ShowEnergy();
    if (energy < lowEnergy && !warned_) {
        warned_ = true;
        if (audioSource) audioSource->play_one_shot(hud->lowBatterySFX);
    }
    if (energy > 0.0f) return;
    // From the next frame on, this makes update return at the top, so the game-over steps below
    // run once.
    empty_ = true;
    log().info(describe() + ": out of energy, game over");
    hud->gameoverCanvas->set_active(true);
    // The engine dies but the vehicle rolls on, brakes and steers: holding it
    // still where it is (the showroom's "DisableController") would stop it
    // dead at speed, in mid-air, in the way of the traffic.
    if (auto* driver = object().get_component<VehicleController>()) driver->set_engine_running(false);
}

void VehicleBattery::ShowEnergy() {
    MenuHandlerGameplay* hud = MenuHandlerGameplay::Instance(runtime());
    if (hud == nullptr) return;
    const float share = maxEnergy > 0.0f ? engine::clamp01(energy / maxEnergy) : 0.0f;
    engine::Slider& bar = *hud->totalEnergyBar;
    // Rounding up keeps the bar above its minimum until the energy is really gone: 0.2 of 100 is a
    // share of 0.002, or 0.2 steps, shown as one hundredth.
    bar.set_value(bar.min_value() + std::ceil(share * barSteps) / barSteps * (bar.max_value() - bar.min_value()));
}
