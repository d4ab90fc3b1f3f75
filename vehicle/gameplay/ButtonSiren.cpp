/*
 * Horn fills an unset playerCar by tag, keeps it for later presses and sends the vehicle a "Horn"
 * message; the sound is left to whatever on the vehicle answers it.
 */
#include "vehicle/gameplay/ButtonSiren.h"

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"

void ButtonSiren::bind(engine::Binder<ButtonSiren>& b) {
    b.purpose("The horn button of the player's vehicle");
    b.field("playerCar", &ButtonSiren::playerCar, "the vehicle that sounds its horn; unset: the object tagged Player");
    b.method("Horn", &ButtonSiren::Horn, "tells the vehicle to sound its horn");
}

void ButtonSiren::Horn() {
    if (!playerCar) playerCar = runtime().find_with_tag("Player");
    playerCar.set_label("playerCar (the object tagged \"Player\")");
    playerCar->send_message("Horn");
}
