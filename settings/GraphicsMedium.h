#pragma once

#include "settings/GraphicsIndicator.h"

// The medium-quality button's picture: on while the engine's quality level is 3.
class GraphicsMedium : public GraphicsIndicator {
    ENGINE_COMPONENT(GraphicsMedium, GraphicsIndicator)
public:
    static constexpr int Level = 3;

    static void bind(engine::Binder<GraphicsMedium>& b);

protected:
    bool IsCurrent() override;
};
