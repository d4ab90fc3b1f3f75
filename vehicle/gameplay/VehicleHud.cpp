/*
 * Copies two facts to the gameplay menu's display every frame: the saved coin count and whether
 * the vehicle is too fast. The body is looked up once in awake, the menu afresh in each update.
 */
#include "vehicle/gameplay/VehicleHud.h"

#include <charconv>
#include <string_view>

#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/MenuHandlerGameplay.h"

void VehicleHud::bind(engine::Binder<VehicleHud>& b) {
    b.purpose("Keeps the gameplay HUD's coins label and over-speed indicator in step with the vehicle");
    b.field("overSpeed", &VehicleHud::overSpeed, "metres per second above which the over-speed indicator is on");
}

void VehicleHud::awake() { body_ = object().get_component<engine::RigidBody>(); }

void VehicleHud::update() {
    MenuHandlerGameplay* hud = MenuHandlerGameplay::Instance(runtime());
    if (hud == nullptr) return;
    // to_chars into a fixed buffer: the label is set every frame and must not allocate.
    char digits[16];
    // A 32-bit integer takes at most 11 characters, sign included, so 16 are enough.
    const auto end = std::to_chars(digits, digits + sizeof digits, runtime().prefs().get_int(keys::PlayerCoins)).ptr;
    // to_chars writes no terminating zero, so the length comes from its end pointer.
    hud->totalPointsLabel->set_text(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    if (body_) hud->overSpeedBar->set_bool("OverSpeed", body_->velocity().length() > overSpeed);
}
