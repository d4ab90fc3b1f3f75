#pragma once

#include "engine/physics/PhysicsLayers.h"

namespace engine {

// A layer mask as content writes it: a list of layer names of layers.yaml
// (`ground: [Default, Road]`). It keeps the layers it was read against so
// that it can be shown by name again.
struct LayerSet {
    LayerMask mask = ~LayerMask{0};  // every layer until content says otherwise
    const PhysicsLayers* layers = nullptr;

    bool contains(int layer) const noexcept { return layer >= 0 && ((mask >> layer) & 1u) != 0; }
};

}  // namespace engine
