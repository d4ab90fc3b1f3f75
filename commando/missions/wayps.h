#pragma once

#include "engine/core/Component.h"

// Marks a waypoint object; the creatures find waypoints by name, so it does
// nothing at run time.
class wayps : public engine::Component {
    ENGINE_COMPONENT(wayps, engine::Component)
};
