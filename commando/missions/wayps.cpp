/*
 * Registers a component that has no fields and no behaviour.
 */
#include "commando/missions/wayps.h"

#include "engine/binding/Binder.h"

void wayps::bind(engine::Binder<wayps>& b) {
    b.purpose("Marks a waypoint object; the creatures find waypoints by name");
}
