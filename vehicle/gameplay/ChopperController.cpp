/*
 * Flies the helicopter by turning the driver's input into one acceleration and one yaw rate per
 * step. propel works out the push along the heading and the correction of sideways drift, and lift
 * adds the vertical part from a ray cast downwards. airborne_ is set by the first throttle with
 * the engine running and is not cleared here, so the parked branch does not return after take-off.
 */
#include "vehicle/gameplay/ChopperController.h"

#include <algorithm>
#include <cmath>

#include "engine/binding/Binder.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Ray.h"
#include "engine/motion/Physics.h"
#include "engine/motion/RigidBody.h"
#include "engine/runtime/Runtime.h"

namespace {

// Height hold: a stiff spring and damper on altitude, so it climbs to its
// height in about a second and does not bob.
constexpr float height_stiffness = 6.0f;
constexpr float height_damping = 4.0f;
// Sideways drift dies out within about this many seconds.
constexpr float drift_time = 0.5f;
// Air resistance while the stick rests, units per second squared.
constexpr float coast_deceleration = 0.5f;
// Below this speed an opposite stick gives thrust instead of braking, so the change from ahead to
// astern does not stall around zero.
constexpr float standstill = 0.5f;

// Acceleration of `speed` towards 0 by at most `rate`, never past 0 in one step.
float towards_rest(float speed, float rate, float dt) {
    // Dividing by dt gives the acceleration that stops it in exactly one step: at speed 0.1 and dt
    // 0.02 that is 5, so a rate of 12 is cut to 5 and it does not overshoot. dt must be above
    // zero.
    return -std::copysign(std::min(rate, std::abs(speed) / dt), speed);
}

}  // namespace

void ChopperController::bind(engine::Binder<ChopperController>& b) {
    b.purpose("The helicopter's driving: hovers, tilts into thrust, yaws with the steering");
    b.field("hoverHeight", &ChopperController::hoverHeight,
            "metres of its origin above the ground it holds once airborne");
    b.field("thrust", &ChopperController::thrust, "metres per second squared of acceleration at full throttle");
    b.field("brakeDeceleration", &ChopperController::brakeDeceleration,
            "metres per second squared of braking against the way it flies");
    b.field("turnSpeed", &ChopperController::turnSpeed, "degrees per second of yaw at full steering");
}

float ChopperController::steer_range() const { return turnSpeed; }

float ChopperController::lift(float vertical_speed) const {
    const float gravity = -engine::Physics::gravity(runtime()).y;
    const float reach = hoverHeight * 3.0f;
    const auto below =
        engine::Physics::raycast(runtime(), {transform().position(), engine::Vec3::down()}, reach,
                                 engine::Physics::default_raycast_layers(runtime()), engine::QueryTriggers::ignore);
    // Ground out of reach counts as reach, 9 at the default height. It then sinks, settling near 9
    // units a second, where the spring's 6 * (3 - 9) = -36 balances the damper's 4 * 9.
    const float altitude = below ? below->distance : reach;
    // The gravity term carries the weight, so at hoverHeight with no vertical speed the spring and
    // damper add nothing.
    const float wanted = gravity + height_stiffness * (hoverHeight - altitude) - height_damping * vertical_speed;
    // The rotor does not push downwards, so a descent is never faster than free fall would make
    // it.
    return engine::clamp(wanted, 0.0f, 2.0f * gravity);
}

void ChopperController::propel(const DriveInput& input, float dt) {
    if (!airborne_ && input.throttle != 0.0f && engine_running()) airborne_ = true;
    if (!airborne_) {
        // Parked: its weight rests on the braked skids, which hold it.
        braking_ = input.hold;
        return;
    }
    engine::RigidBody& rotor = body();
    const engine::Vec3 velocity = rotor.velocity();
    // Flattening the heading keeps the push horizontal even when the body is tilted, which leaves
    // height to lift alone.
    const engine::Vec3 ahead = engine::project_on_plane(transform().forward(), engine::Vec3::up()).normalized();
    const engine::Vec3 side = engine::cross(engine::Vec3::up(), ahead);
    const float speed = engine::dot(velocity, ahead);

    float push = 0.0f;
    braking_ = false;
    if (input.hold || (input.throttle > 0.0f && speed < -standstill) || (input.throttle < 0.0f && speed > standstill)) {
        // The stick scales the braking: half a stick back while flying ahead brakes at 6 with the
        // default 12, while hold brakes in full.
        const float share = input.hold ? 1.0f : std::abs(input.throttle);
        push = towards_rest(speed, brakeDeceleration * share, dt);
        braking_ = true;
    } else if (input.throttle > 0.0f) {
        push = thrust * input.throttle * power_below(speed, topSpeed);
    } else if (input.throttle < 0.0f) {
        // The throttle is negative here, so the push points astern; speed is negated so that
        // astern motion counts as positive against reverseSpeed.
        push = thrust * input.throttle * power_below(-speed, reverseSpeed);
    } else {
        push = towards_rest(speed, coast_deceleration, dt);
    }
    const float drift = engine::dot(velocity, side);
    // Drift is slowed in proportion to itself: 2 units a second sideways gives 4 units per second
    // squared back.
    const engine::Vec3 accel = ahead * push + side * towards_rest(drift, std::abs(drift) / drift_time, dt) +
                               engine::Vec3::up() * lift(velocity.y);
    rotor.add_force(accel, engine::ForceMode::acceleration);
    // The whole angular velocity is replaced, which also removes pitch and roll rates, so a knock
    // does not leave it tumbling.
    rotor.set_angular_velocity({0.0f, input.steer * turnSpeed * engine::deg_to_rad, 0.0f});
}
