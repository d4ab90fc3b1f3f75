#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// A vehicle's own chase-camera settings, which free-roam scenes hand to the
// scene's VehicleCamera; the highway overrides them with its fixed view.
class VehicleCameraConfig : public engine::Component {
    ENGINE_COMPONENT(VehicleCameraConfig, engine::Component)
public:
    static void bind(engine::Binder<VehicleCameraConfig>& b);

    float distance = 10.0f;
    float height = 5.0f;
    bool reverseCam = true;
};
