#pragma once

#include "engine/core/Component.h"

// Marks a point for the scene editor (a red ball where its object stands);
// the game itself does nothing with it.
class DrawGizmos : public engine::Component {
    ENGINE_COMPONENT(DrawGizmos, engine::Component)
};
