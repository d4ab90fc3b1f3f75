#pragma once

#include "settings/GraphicsIndicator.h"

// The high-quality button's picture: on while the engine's quality level is 5.
class GraphicsHigh : public GraphicsIndicator {
    ENGINE_COMPONENT(GraphicsHigh, GraphicsIndicator)
public:
    static constexpr int Level = 5;

    static void bind(engine::Binder<GraphicsHigh>& b);

protected:
    bool IsCurrent() override;
};
