#pragma once

#include "vehicle/gameplay/VehicleController.h"

// The helicopter's driving: the same stick and messages as a car, but the
// rotor carries it. It stands on its skids until the first throttle (either
// way) with the engine running lifts it; from then on it holds hoverHeight
// above whatever is below (its skids clear the ground), the vertical axis
// tilts it into thrust ahead or astern and brakes against the way it flies,
// and the steering yaws it. Sideways drift is taken out, as a pilot would;
// with the engine off it keeps its height but has no thrust. Its skids'
// wheel colliders are no business of this component (ChopperSledge keeps
// them braked).
class ChopperController : public VehicleController {
    ENGINE_COMPONENT(ChopperController, VehicleController)
public:
    static void bind(engine::Binder<ChopperController>& b);

    float hoverHeight = 3.0f;         // of its origin above the ground
    float thrust = 8.0f;              // units per second squared at full throttle
    float brakeDeceleration = 12.0f;  // units per second squared
    float turnSpeed = 70.0f;          // degrees a second of yaw at full steering

    float steer_range() const override;
    bool airborne() const noexcept { return airborne_; }

protected:
    void propel(const DriveInput& input, float dt) override;

private:
    float lift(float vertical_speed) const;

    bool airborne_ = false;
};
