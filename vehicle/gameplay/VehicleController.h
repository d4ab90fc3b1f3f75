#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "vehicle/gameplay/DriveInput.h"

namespace engine {
template <class T>
class Binder;
class AudioSource;
class Light;
class RigidBody;
class WheelCollider;
struct AudioClip;
}  // namespace engine

// Drives the player's vehicle from the movement stick: the vertical axis is
// throttle, and brake while it points against the way the vehicle rolls
// (from a standstill it reverses); the horizontal axis steers, or the
// device's tilt once "EnableAccelerometer" has chosen tilt steering. Motor
// torque goes to the driven wheels and fades out over the last few per cent
// below the top speed; the steering lock narrows from maxSteerAngle at rest
// to highSpeedSteerAngle at top speed, so a flick of the stick at speed does
// not throw the vehicle over.
//
// Another driver (the autopilot) may take a step's input with take_input;
// components that add pickups, energy or a heads-up display sit beside it,
// read forward_speed(), input() and braking(), and switch the engine off. Messages: "DisableController" (the showroom:
// no more input, brakes on, the body held where its transform puts it), "EnableNightMode" (tail lights glow), "Horn",
// "EnableAccelerometer", "DisableAccelerometer".
class VehicleController : public engine::Component {
    ENGINE_COMPONENT(VehicleController, engine::Component)
public:
    enum driveType : std::int32_t { frontWheelDrive, rearWheelDrive, allWheelDrive };
    friend constexpr std::array<std::string_view, 3> enum_names(driveType) {
        return {"frontWheelDrive", "rearWheelDrive", "allWheelDrive"};
    }

    static void bind(engine::Binder<VehicleController>& b);

    std::vector<engine::Ref<engine::WheelCollider>> frontWheels;  // they steer
    std::vector<engine::Ref<engine::WheelCollider>> rearWheels;
    driveType drive = rearWheelDrive;
    float motorTorque = 1500.0f;  // newton-metres at full throttle, shared by the driven wheels
    float brakeTorque = 3000.0f;  // newton-metres per wheel at full brake
    float topSpeed = 30.0f;       // units per second ahead
    float reverseSpeed = 8.0f;    // units per second backwards
    float maxSteerAngle = 35.0f;  // degrees, at rest
    float highSpeedSteerAngle = 8.0f;
    float steerSpeed = 150.0f;  // degrees a second the wheels turn towards the stick
    std::vector<engine::Ref<engine::Light>> brakeLights;
    float brakeLightIntensity = 2.0f;
    float tailLightIntensity = 0.4f;               // brake lights' glow at night while not braking
    engine::Ref<engine::AudioSource> audioSource;  // the vehicle's own; its object's when unset
    const engine::AudioClip* hornSound = nullptr;

    void EnableAccelerometer() { tiltSteering_ = true; }
    void DisableAccelerometer() { tiltSteering_ = false; }
    void DisableController();
    void EnableNightMode() { nightMode_ = true; }
    void Horn();

    // Takes the place of the stick for the next physics step.
    void take_input(const DriveInput& input);
    // With the engine off (out of energy) the vehicle has no power but still
    // steers and brakes.
    void set_engine_running(bool running) noexcept { engineRunning_ = running; }
    bool engine_running() const noexcept { return engineRunning_; }
    // Units per second along the vehicle's heading; negative while reversing.
    float forward_speed() const;
    // The input of the last physics step.
    const DriveInput& input() const noexcept { return input_; }
    bool braking() const noexcept { return braking_; }
    bool controllable() const noexcept { return !disabled_; }
    // The heading change, in degrees, that full steering stands for at this
    // speed: how a driver turns an angle it wants into the stick's reach.
    virtual float steer_range() const;

    void awake() override;
    void fixed_update() override;
    void update() override;

protected:
    // Puts one step's input into the vehicle; braking() follows from it.
    virtual void propel(const DriveInput& input, float dt);
    engine::RigidBody& body() const;
    // Share of the power left at `speed` for a limit of `top`: all of it
    // until just below the limit, none at or past it, none with the engine off.
    float power_below(float speed, float top) const;

    bool braking_ = false;

private:
    DriveInput stick() const;
    void set_wheels(float motor, float brake, float steer);

    engine::Ref<engine::RigidBody> body_;
    DriveInput input_;
    DriveInput taken_;
    bool has_taken_ = false;
    bool disabled_ = false;
    bool tiltSteering_ = false;
    bool nightMode_ = false;
    bool engineRunning_ = true;
    float steerAngle_ = 0.0f;
};
