#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}  // namespace engine

// A turntable for a displayed weapon: turns its object by `speed` degrees
// about its own vertical axis every frame, so the rate follows the frame rate:
//     - GunRatate: { speed: 0.5 }
class GunRatate : public engine::Component {
    ENGINE_COMPONENT(GunRatate, engine::Component)
public:
    static void bind(engine::Binder<GunRatate>& b);

    float speed = 0.5f;

    void update() override;
};
