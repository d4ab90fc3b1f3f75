/*
 * The projector takes its yaw from the topmost ancestor every frame and overwrites its whole
 * rotation, so tilt inherited from the objects between is discarded.
 */
#include "vehicle/frontend/ProjectorRotation.h"

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"

void ProjectorRotation::bind(engine::Binder<ProjectorRotation>& b) {
    b.purpose("A projector under a vehicle that points straight down and turns with the vehicle's heading");
}

void ProjectorRotation::update() {
    const engine::SceneObject* top = &object();
    while (top->parent() != nullptr) top = top->parent();
    transform().set_euler_angles({90.0f, top->transform().euler_angles().y, 0.0f});
}
