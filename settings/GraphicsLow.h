#pragma once

#include "settings/GraphicsIndicator.h"

// The low-quality button's picture: on while the engine's quality level is 0.
class GraphicsLow : public GraphicsIndicator {
    ENGINE_COMPONENT(GraphicsLow, GraphicsIndicator)
public:
    static constexpr int Level = 0;

    static void bind(engine::Binder<GraphicsLow>& b);

protected:
    bool IsCurrent() override;
};
