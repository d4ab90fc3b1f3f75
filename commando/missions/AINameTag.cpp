/*
 * Turns the tag towards its target's position in the late update; without a target the tag keeps
 * its last rotation.
 */
#include "commando/missions/AINameTag.h"

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"

void AINameTag::bind(engine::Binder<AINameTag>& b) {
    b.purpose("A name tag that keeps facing a camera, world up kept");
    b.field("cam", &AINameTag::cam, "the object the tag faces, after every update of the frame");
}

void AINameTag::late_update() {
    if (const engine::SceneObject* target = cam.get()) transform().look_at(target->transform().position());
}
