#include "vehicle/gameplay/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/MissingReference.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/motion/RigidBody.h"
#include "engine/motion/WheelCollider.h"
#include "engine/platform/TouchInput.h"
#include "engine/render/Light.h"
#include "engine/runtime/Runtime.h"

namespace {

// Below this speed the stick pointing backwards reverses instead of braking.
constexpr float standstill = 0.5f;
// The motor fades out over this share of the top speed just below it, so the
// speed settles at the limit instead of hunting around it.
constexpr float power_fade = 0.03f;
// With the stick at rest the wheels drag a little, as an engine does.
constexpr float coast_brake_share = 0.02f;
// Traction control: a driven wheel keeps all its torque while it slips less
// than this and none once it slips traction_band more, so a lightly loaded
// wheel cannot spin up without bound and fling the vehicle past its top
// speed when it grips again.
constexpr float traction_slip = 0.2f;
constexpr float traction_band = 0.15f;

// The share of its torque a driven wheel may have now; none in the air.
float traction(const engine::WheelCollider& wheel) {
    const auto hit = wheel.ground_hit();
    if (!hit) return 0.0f;
    return engine::clamp01((traction_slip + traction_band - std::abs(hit->forward_slip)) / traction_band);
}

}  // namespace

void VehicleController::bind(engine::Binder<VehicleController>& b) {
    b.purpose("Drives the player's vehicle from the stick: throttle, brake, reverse and speed-limited steering");
    b.field("frontWheels", &VehicleController::frontWheels, "the WheelColliders that steer");
    b.field("rearWheels", &VehicleController::rearWheels, "the WheelColliders that do not steer");
    b.field("drive", &VehicleController::drive,
            "frontWheelDrive, rearWheelDrive or allWheelDrive: which wheels get the motor torque");
    b.field("motorTorque", &VehicleController::motorTorque,
            "newton-metres at full throttle, shared by the driven wheels");
    b.field("brakeTorque", &VehicleController::brakeTorque, "newton-metres per wheel at full brake");
    b.field("topSpeed", &VehicleController::topSpeed, "metres per second ahead at which the motor gives out");
    b.field("reverseSpeed", &VehicleController::reverseSpeed,
            "metres per second backwards at which the motor gives out");
    b.field("maxSteerAngle", &VehicleController::maxSteerAngle, "degrees of steering lock at rest");
    b.field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle, "degrees of steering lock at top speed");
    b.field("steerSpeed", &VehicleController::steerSpeed, "degrees per second the wheels turn towards the stick");
    b.field("brakeLights", &VehicleController::brakeLights, "the Lights that glow while braking");
    b.field("brakeLightIntensity", &VehicleController::brakeLightIntensity,
            "the brake lights' intensity while braking");
    b.field("tailLightIntensity", &VehicleController::tailLightIntensity,
            "the brake lights' glow at night while not braking");
    b.field("audioSource", &VehicleController::audioSource, "the AudioSource the horn plays on; unset: its object's");
    b.field("hornSound", &VehicleController::hornSound, "the clip the horn plays");
    b.method("EnableAccelerometer", &VehicleController::EnableAccelerometer,
             "steers by the device's tilt instead of the stick");
    b.method("DisableAccelerometer", &VehicleController::DisableAccelerometer, "steers by the stick again");
    b.method("DisableController", &VehicleController::DisableController,
             "takes no more input, brakes on, the body held where its transform puts it (the showroom)");
    b.method("EnableNightMode", &VehicleController::EnableNightMode, "makes the tail lights glow while not braking");
    b.method("Horn", &VehicleController::Horn, "plays hornSound once");
}

void VehicleController::awake() {
    body_ = object().get_component<engine::RigidBody>();
    body_.set_label("RigidBody on the vehicle");
    if (!audioSource) audioSource = object().get_component<engine::AudioSource>();
    if (!(topSpeed > 0.0f) || !(reverseSpeed >= 0.0f) || !(motorTorque >= 0.0f) || !(brakeTorque >= 0.0f))
        log().error(describe() +
                    ": topSpeed must be positive and reverseSpeed, motorTorque and brakeTorque not "
                    "negative; it will not drive as meant");
}

engine::RigidBody& VehicleController::body() const {
    if (!body_) throw engine::MissingReference(describe() + " needs a RigidBody on its object");
    return *body_;
}

void VehicleController::DisableController() {
    disabled_ = true;
    has_taken_ = false;
    input_ = DriveInput{0.0f, 0.0f, true};
    steerAngle_ = 0.0f;
    set_wheels(0.0f, brakeTorque, 0.0f);
    braking_ = true;
    // On the stand nothing may roll it off or let it fall: it stays where its
    // transform puts it.
    body().set_is_kinematic(true);
}

void VehicleController::Horn() {
    if (!audioSource) {
        log().warning(describe() + ": no AudioSource to sound the horn on");
        return;
    }
    if (hornSound == nullptr) {
        log().warning(describe() + ": no hornSound to play");
        return;
    }
    audioSource->play_one_shot(hornSound);
}

void VehicleController::take_input(const DriveInput& input) {
    taken_ = input;
    has_taken_ = true;
}

float VehicleController::forward_speed() const {
    return body_ ? engine::dot(body_->velocity(), transform().forward()) : 0.0f;
}

float VehicleController::steer_range() const {
    const float share = topSpeed > 0.0f ? std::abs(forward_speed()) / topSpeed : 1.0f;
    return engine::lerp(maxSteerAngle, highSpeedSteerAngle, share);
}

float VehicleController::power_below(float speed, float top) const {
    if (!engineRunning_) return 0.0f;
    return engine::clamp01((top - speed) / (power_fade * std::max(top, 1.0f)));
}

DriveInput VehicleController::stick() const {
    const engine::TouchInput& touch = runtime().touch_input();
    const float steer = touch.axis(tiltSteering_ ? engine::InputAxis::tilt : engine::InputAxis::horizontal);
    return {engine::clamp(touch.axis(engine::InputAxis::vertical), -1.0f, 1.0f), engine::clamp(steer, -1.0f, 1.0f),
            false};
}

void VehicleController::fixed_update() {
    if (disabled_) return;
    // A vehicle in the player's hands stays awake, as it may be driven off in
    // any step; a parked one falling asleep would also have the physics
    // world re-file it, allocating, in the middle of play.
    body().wake_up();
    input_ = has_taken_ ? taken_ : stick();
    has_taken_ = false;
    propel(input_, static_cast<float>(runtime().time().fixed_delta_time));
}

void VehicleController::propel(const DriveInput& input, float dt) {
    const float speed = forward_speed();
    float motor = 0.0f;
    float brake = 0.0f;
    if (input.hold) {
        brake = brakeTorque;
    } else if (input.throttle > 0.0f) {
        if (speed < -standstill)
            brake = brakeTorque * input.throttle;
        else
            motor = motorTorque * input.throttle * power_below(speed, topSpeed);
    } else if (input.throttle < 0.0f) {
        if (speed > standstill)
            brake = brakeTorque * -input.throttle;
        else
            motor = motorTorque * input.throttle * power_below(-speed, reverseSpeed);
    } else {
        brake = brakeTorque * coast_brake_share;
    }
    braking_ = brake > brakeTorque * coast_brake_share;
    steerAngle_ = engine::move_towards(steerAngle_, input.steer * steer_range(), steerSpeed * dt);
    set_wheels(motor, brake, steerAngle_);
}

void VehicleController::set_wheels(float motor, float brake, float steer) {
    const std::size_t front = drive == rearWheelDrive ? 0 : frontWheels.size();
    const std::size_t rear = drive == frontWheelDrive ? 0 : rearWheels.size();
    const float per_wheel = front + rear > 0 ? motor / static_cast<float>(front + rear) : 0.0f;
    for (const auto& wheel : frontWheels) {
        wheel->set_motor_torque(front > 0 ? per_wheel * traction(*wheel) : 0.0f);
        wheel->set_brake_torque(brake);
        wheel->set_steer_angle(steer);
    }
    for (const auto& wheel : rearWheels) {
        wheel->set_motor_torque(rear > 0 ? per_wheel * traction(*wheel) : 0.0f);
        wheel->set_brake_torque(brake);
    }
}

void VehicleController::update() {
    const float wanted = braking_ && !disabled_ ? brakeLightIntensity : nightMode_ ? tailLightIntensity : 0.0f;
    for (const auto& light : brakeLights)
        if (light->intensity() != wanted) light->set_intensity(wanted);
}
