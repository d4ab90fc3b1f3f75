/*
 * At start the car collects its wheels and lights, notes its height and speed limit, and schedules
 * the redraw of that limit. Each physics step then blinks the signals, measures speed, looks ahead
 * with a ray and either drives or brakes all wheels. A hit by the player clears canControl, which
 * keeps the brakes on and the signals blinking until fixed_update finds the car far enough ahead
 * of the player and restores it.
 */
#include "vehicle/gameplay/TrafficCarController.h"

#include <cmath>

#include "engine/binding/Binder.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/motion/Collider.h"
#include "engine/motion/Collision.h"
#include "engine/motion/MotionFields.h"
#include "engine/motion/Physics.h"
#include "engine/motion/RigidBody.h"
#include "engine/motion/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/TrailRenderer.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/ObjectTree.h"
#include "vehicle/gameplay/RequiredComponent.h"
#include "vehicle/gameplay/TrafficPooling.h"

namespace {

// TrafficPooling's room_per_car counts these ten metres, so the two have to change together.
constexpr float look_ahead = 10.0f;
constexpr float night_brake_light = 0.35f;
constexpr float signal_on = 3.0f;
constexpr float signal_fade_rate = 10.0f;

void set_trail(engine::Light& light, bool enabled) {
    if (auto* trail = light.object().get_component<engine::TrailRenderer>()) trail->set_enabled(enabled);
}

}  // namespace

void TrafficCarController::bind(engine::Binder<TrafficCarController>& b) {
    b.purpose("A traffic car: drives straight on its lane, brakes for what is ahead, crashes when hit by the player");
    b.field("engineTorque", &TrafficCarController::engineTorque,
            "newton-metres on each wheel while under the speed limit and the way is clear");
    b.field("maximumSpeed", &TrafficCarController::maximumSpeed,
            "the speed limit, in its speed reading (three times metres per second); redrawn every 5 seconds");
    b.field("brake", &TrafficCarController::brake,
            "newton-metres of brake on each wheel when blocked, over the limit or crashed");
    b.field("CoM", &TrafficCarController::CoM, "the object whose local position is the body's centre of mass")
        .required();
    b.field("layer", &TrafficCarController::layer, "the layers a ray ahead finds obstacles on");
    b.field("nightMode", &TrafficCarController::nightMode,
            "whether its brake lights glow and leave trails from the start");
    b.method("RandomizeSpeed", &TrafficCarController::RandomizeSpeed,
             "draws a new speed limit within 10 either side of the one it started with");
    b.method("SignalLights", &TrafficCarController::SignalLights,
             "blinks the signal lights twice a second while crashed, dark otherwise");
}

void TrafficCarController::start() {
    engine::Runtime& rt = runtime();
    player = rt.find_with_tag("Player");
    // Without that layer the value is -1, which matches no real layer, so on_trigger_stay never
    // moves the car.
    traffic_layer_ = rt.content().layers().find("TrafficCar").value_or(-1);
    wc.clear();
    for_each_in_tree<engine::WheelCollider>(object(), [this](engine::WheelCollider& wheel) { wc.emplace_back(wheel); });
    // A crash can lift or tilt the car, so its starting height is kept for the recovery in
    // fixed_update.
    defY = transform().position().y;
    defMaximumSpeed = maximumSpeed;
    auto& body = component_of<engine::RigidBody>(object());
    body.set_center_of_mass(CoM->transform().local_position());
    // Changes velocity directly, whatever the mass: the car starts 5 metres per second faster, a
    // speed reading of 15 from rest.
    body.add_relative_force({0.0f, 0.0f, 5.0f}, engine::ForceMode::velocity_change);
    // Called by name, which must match the one given in bind. The template's own limit holds for
    // the first 5 seconds.
    invoke_repeating("RandomizeSpeed", 5.0f, 5.0f);
    brakeLights.clear();
    signalLights.clear();
    for_each_in_tree<engine::Light>(object(), [this](engine::Light& light) {
        if (light.object().name() == "Brake Light") brakeLights.emplace_back(light);
    });
    for_each_in_tree<engine::Light>(object(), [this](engine::Light& light) {
        if (light.object().name() == "Signal Light") signalLights.emplace_back(light);
    });
    for (const auto& light : brakeLights) {
        // Read just once, so nightMode must be set before start, as the pool does right after
        // creating the car. By day the brake lights keep their template's state and only their
        // trails are switched off.
        if (nightMode) {
            light->set_enabled(true);
            light->set_intensity(night_brake_light);
        }
        set_trail(*light, nightMode);
    }
}

void TrafficCarController::fixed_update() {
    SignalLights();
    const auto& body = component_of<engine::RigidBody>(object());
    // The reading is three times the real speed, so a limit of 50 means about 16.7 metres per
    // second.
    speed = body.velocity().length() * 3.0f;
    engine::Transform& at = transform();
    // Pickups and other cars' overlap zones are no obstacles: only solid things ahead count.
    const bool blocked = engine::Physics::raycast(runtime(), {at.position(), at.forward()}, look_ahead, layer.mask,
                                                  engine::QueryTriggers::ignore)
                             .has_value();
    if (!blocked && canControl && speed < maximumSpeed)
        set_wheels(engineTorque, 0.0f);
    else
        set_wheels(0.0f, brake);
    // Signed along z: positive while the car is ahead of the player, negative once it has been
    // passed.
    dist = at.position().z - player->transform().position().z;
    // A crashed car left behind stays crashed; being moved ahead by the pool is what normally
    // brings it past 20. The lane constraints lifted by the crash are not restored here but by
    // TrafficPooling::AnimateObjects when it places the car.
    if (dist > 20.0f && !canControl) {
        at.set_rotation(engine::Quat::identity());
        const engine::Vec3 now = at.position();
        at.set_position({now.x, defY, now.z});
        canControl = true;
        crashed = false;
        // The call above has just braked the wheels, as canControl was still false, so they are
        // released now rather than a step later.
        for (const auto& wheel : wc) wheel->set_brake_torque(0.0f);
    }
}

void TrafficCarController::set_wheels(float motor, float braking) {
    for (const auto& wheel : wc) {
        wheel->set_motor_torque(motor);
        wheel->set_brake_torque(braking);
    }
}

void TrafficCarController::SignalLights() {
    // Counts half seconds and lights up on even ones: at 1.2 s the count is 2 and the target 3, at
    // 1.7 s it is 3 and the target 0.
    const double blink = std::floor(runtime().time().fixed_time() * 2.0);
    const float target = std::fmod(blink, 2.0) == 0.0 ? signal_on : 0.0f;
    // The share of the remaining gap closed per step. With a step of 0.02 s it is 0.2, so a dark
    // light goes to 0.6, then 1.08, fading instead of snapping.
    const float step = signal_fade_rate * static_cast<float>(engine::Time::fixed_delta_time);
    for (const auto& light : signalLights)
        light->set_intensity(canControl ? 0.0f : engine::lerp(light->intensity(), target, step));
}

void TrafficCarController::on_trigger_stay(engine::Collider& other) {
    // Moves this car, not the other, to a random lane farther along from its own position, which
    // parts cars that overlap.
    if (other.object().layer() == traffic_layer_) TrafficPooling::RePositionObjects(runtime(), object());
}

void TrafficCarController::on_collision_enter(const engine::Collision& collision) {
    // The player's colliders may sit on children of its tagged root: what counts is the body they belong to.
    const engine::SceneObject& other =
        collision.rigid_body != nullptr ? collision.rigid_body->object() : collision.object;
    if (other.tag() != "Player") return;
    canControl = false;
    // With the lane constraints gone the car can spin and be pushed aside. The crashed flag also
    // stops NearMissDetector from counting it.
    component_of<engine::RigidBody>(object()).set_constraints(engine::Constraints::none);
    crashed = true;
    for (const auto& wheel : wc) wheel->set_brake_torque(brake);
}

void TrafficCarController::RandomizeSpeed() {
    // Drawn around the starting limit, not the current one, so repeated draws do not drift: a
    // start of 50 stays between 40 and 60.
    maximumSpeed = runtime().random().range(defMaximumSpeed - 10.0f, defMaximumSpeed + 10.0f);
}
