#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class Binder;
}

// Beside the chase camera where the spawner leaves it unassigned (the
// arena): at start it points the camera at the object tagged "Player" with
// that vehicle's own camera settings, as free roam does.
class ChaseCameraTarget : public engine::Component {
    ENGINE_COMPONENT(ChaseCameraTarget, engine::Component)
public:
    static void bind(engine::Binder<ChaseCameraTarget>& b);
    void start() override;
};
