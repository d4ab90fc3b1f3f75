/*
 * Turns the tag toward the object in `cam` in the late update, and leaves it alone while that is
 * empty.
 */
#include "commando/missions/AINameTag.h"

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"

void AINameTag::bind(engine::Binder<AINameTag>& b) { b.field("cam", &AINameTag::cam); }

void AINameTag::late_update() {
    if (const engine::SceneObject* target = cam.get()) transform().look_at(target->transform().position());
}
