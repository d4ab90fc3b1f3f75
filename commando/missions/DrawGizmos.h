#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}  // namespace engine

// Marks a point for the scene editor (a red ball where its object stands);
// the game itself does nothing with it.
class DrawGizmos : public engine::Component {
    ENGINE_COMPONENT(DrawGizmos, engine::Component)
public:
    static void bind(engine::Binder<DrawGizmos>& b);
};
