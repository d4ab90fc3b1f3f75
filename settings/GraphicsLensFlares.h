#pragma once

#include "settings/GraphicsIndicator.h"

// The lens-flare button: owns the stored switch (1 on, 0 off) and shows
// onSprite while it is on. The switch takes effect where the showroom and
// the vehicle spawner read it, not in the running scene.
class GraphicsLensFlares : public GraphicsIndicator {
    ENGINE_COMPONENT(GraphicsLensFlares, GraphicsIndicator)
public:
    static void bind(engine::Binder<GraphicsLensFlares>& b);

    // 1 becomes 0; anything else, a missing key included, becomes 1.
    void Check();

    void awake() override;

protected:
    bool IsCurrent() override;
};
