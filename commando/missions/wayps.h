#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}  // namespace engine

// Marks a waypoint object; the creatures find waypoints by name, so it does
// nothing at run time.
class wayps : public engine::Component {
    ENGINE_COMPONENT(wayps, engine::Component)
public:
    static void bind(engine::Binder<wayps>& b);
};
