/*
 * Adds the same yaw at every update with no frame-time scaling: a sensitivity of 0.5 at 60 frames
 * a second gives 30 degrees a second.
 */
#include "vehicle/frontend/rotateCar.h"

#include "engine/binding/Binder.h"

void rotateCar::bind(engine::Binder<rotateCar>& b) {
    b.purpose("The turning stand");
    b.field("sensitivity", &rotateCar::sensitivity, "degrees turned about its own up axis each frame");
}

void rotateCar::update() { transform().rotate({0.0f, sensitivity, 0.0f}, engine::Space::self); }
