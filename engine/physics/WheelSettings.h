#pragma once

#include <cstdint>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsIds.h"
#include "engine/physics/PhysicsLayers.h"

namespace engine {

// Grip against slip: the tyre holds up to extremum_value times the load
// while it slips less than extremum_slip, then fades to asymptote_value at
// asymptote_slip and beyond. Slips are dimensionless (see WheelHit).
struct FrictionCurve {
    float extremum_slip = 0.4f;
    float extremum_value = 1.0f;
    float asymptote_slip = 0.8f;
    float asymptote_value = 0.5f;
    float stiffness = 1.0f;  // scales the whole curve (0: no grip)

    float grip(float slip) const noexcept;
};

// One wheel hung on a body. The suspension runs down the body's up axis from
// center; the spring is relaxed with the suspension fully extended.
struct WheelSettings {
    Vec3 center;  // in the body object's local frame
    float radius = 0.5f;
    float suspension_distance = 0.3f;
    float spring = 35000.0f;  // newtons per metre of compression
    float damper = 4500.0f;   // newtons per metre per second
    float mass = 20.0f;       // the wheel's own, for its spin (a solid disc)
    FrictionCurve forward_friction{};
    FrictionCurve sideways_friction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    // What the wheel may stand on, among the layers its body collides with:
    // a car on a road sees only the road's layers, not the traffic around it.
    LayerMask ground_layers = ~LayerMask{0};
};

struct WheelHit {
    Vec3 point;
    Vec3 normal;
    Vec3 forward_dir;    // the tyre's rolling direction along the ground
    Vec3 sideways_dir;   // to its right along the ground
    float force = 0.0f;  // suspension load, newtons
    // (spin speed - ground speed) / max(|ground speed|, 1 m/s) along
    // forward_dir: positive while spinning under power, negative under braking.
    float forward_slip = 0.0f;
    // Sideways sliding speed / max(|forward ground speed|, 1 m/s), positive
    // sliding right.
    float sideways_slip = 0.0f;
    ColliderId collider;
    std::uint64_t user = 0;
};

struct WheelState {
    bool grounded = false;
    WheelHit hit;                      // valid while grounded
    Vec3 position;                     // the wheel's centre
    Quat rotation = Quat::identity();  // body turn, then steering, then spin
    float rpm = 0.0f;
};

}  // namespace engine
