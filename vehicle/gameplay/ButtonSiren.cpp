/*
 * Turns a call of the bound Horn method into a "Horn" message on the vehicle object, so the button
 * needs no knowledge of the vehicle's own components.
 */
#include "vehicle/gameplay/ButtonSiren.h"

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"

void ButtonSiren::bind(engine::Binder<ButtonSiren>& b) {
    b.field("playerCar", &ButtonSiren::playerCar);
    b.method("Horn", &ButtonSiren::Horn);
}

void ButtonSiren::Horn() {
    if (!playerCar) playerCar = runtime().find_with_tag("Player");
    playerCar.set_label("playerCar (the object tagged \"Player\")");
    playerCar->send_message("Horn");
}
