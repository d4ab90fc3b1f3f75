/*
 * Reads the stored steering scheme once at start and sends the tagged player the matching message.
 * Without such an object it only logs a warning.
 */
#include "settings/ApplyControllerType.h"

#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "settings/ControllerType.h"

void ApplyControllerType::bind(engine::Binder<ApplyControllerType>& b) {
    b.purpose("Tells the player at scene start to steer by tilt or by keypad, as stored");
    b.execution_order(1000);
}

void ApplyControllerType::start() {
    engine::SceneObject* player = runtime().find_with_tag("Player");
    if (player == nullptr) {
        log().warning(describe() + ": no object tagged \"Player\" to steer");
        return;
    }
    // A missing entry reads as keypad, and only an exact match with accelerometer turns tilt on.
    const bool tilt =
        runtime().prefs().get_int(keys::ControllerType, ControllerType::keypad) == ControllerType::accelerometer;
    player->send_message(tilt ? "EnableAccelerometer" : "DisableAccelerometer");
}
