#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// How the chase camera follows this vehicle where a scene takes the
// vehicle's own view: distance behind, height above, and whether it swings
// round in front while the vehicle reverses.
class VehicleCameraConfig : public engine::Component {
    ENGINE_COMPONENT(VehicleCameraConfig, engine::Component)
public:
    static void bind(engine::Binder<VehicleCameraConfig>& b);

    float distance = 10.0f;
    float height = 5.0f;
    bool reverseCam = true;
};
