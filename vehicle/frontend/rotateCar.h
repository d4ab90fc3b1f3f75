#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// The turning stand: a fixed turn per frame about its own up axis, so it
// turns faster at a higher frame rate.
class rotateCar : public engine::Component {
    ENGINE_COMPONENT(rotateCar, engine::Component)
public:
    static void bind(engine::Binder<rotateCar>& b);

    float sensitivity = 0.0f;  // degrees a frame

    void update() override;
};
