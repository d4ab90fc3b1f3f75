/*
 * Registers the marker's description with the binder; it has no fields to bind.
 */
#include "commando/missions/DrawGizmos.h"

#include "engine/binding/Binder.h"

void DrawGizmos::bind(engine::Binder<DrawGizmos>& b) {
    b.purpose("Marks a point for the scene editor; the game does nothing with it");
}
