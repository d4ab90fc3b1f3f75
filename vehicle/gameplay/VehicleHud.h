#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/motion/RigidBody.h"

namespace engine {
template <class T>
class Binder;
}  // namespace engine

// Keeps the gameplay menu's heads-up display in step with the vehicle: the
// points label shows the vehicle coins ("PlayerCoins"), and the over-speed
// indicator's bool "OverSpeed" is set while the vehicle is faster than
// `overSpeed`. Outside a gameplay scene (the showroom) there is no display.
class VehicleHud : public engine::Component {
    ENGINE_COMPONENT(VehicleHud, engine::Component)
public:
    static void bind(engine::Binder<VehicleHud>& b);

    float overSpeed = 25.0f;  // units per second

    void awake() override;
    void update() override;

private:
    engine::Ref<engine::RigidBody> body_;
};
