#include "vehicle/gameplay/VehicleAutopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/binding/Binder.h"
#include "engine/core/MissingReference.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Ray.h"
#include "engine/motion/Physics.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/VehicleController.h"

namespace {

// A surface facing up more than this is ground to drive on, not a wall.
constexpr float ground_normal_y = 0.7f;
// Units per second of speed error that call for full throttle or brake.
constexpr float speed_error_full = 2.0f;
// The ray reaches past the stopping distance by this much, so that it sees a
// standing obstacle in time even from rest.
constexpr float ray_margin = 10.0f;
constexpr float standstill = 0.3f;  // units per second

engine::Vec3 flat(const engine::Vec3& v) { return engine::project_on_plane(v, engine::Vec3::up()).normalized(); }

}  // namespace

void VehicleAutopilot::bind(engine::Binder<VehicleAutopilot>& b) {
    b.purpose("Drives the vehicle in headless runs: keeps a lane, holds its cruise speed, stops short of obstacles");
    b.field("cruiseSpeed", &VehicleAutopilot::cruiseSpeed, "metres per second it holds");
    b.field("brakingDeceleration", &VehicleAutopilot::brakingDeceleration,
            "metres per second squared it plans its stops with");
    b.field("safetyGap", &VehicleAutopilot::safetyGap, "metres from its origin to whatever it comes to rest for");
    b.field("laneGain", &VehicleAutopilot::laneGain, "how hard it steers back to the lane, per metre off it");
    // Its input must reach the controller before the controller's own step.
    b.execution_order(-10);
}

void VehicleAutopilot::awake() {
    controller_ = object().get_component<VehicleController>();
    controller_.set_label("VehicleController beside the autopilot");
}

void VehicleAutopilot::back_away(float seconds) { reversing_until_ = runtime().time().fixed_time() + seconds; }

void VehicleAutopilot::keep_lane(const engine::Vec3& point, const engine::Vec3& direction) {
    lanePoint_ = point;
    laneDirection_ = flat(direction);
    has_lane_ = true;
}

std::optional<float> VehicleAutopilot::look_ahead(float reach) const {
    const engine::Ray ray(transform().position(), flat(transform().forward()));
    const auto hit = engine::Physics::raycast(runtime(), ray, reach, engine::Physics::default_raycast_layers(runtime()),
                                              engine::QueryTriggers::ignore);
    if (!hit || hit->normal.y > ground_normal_y) return std::nullopt;
    return hit->distance;
}

void VehicleAutopilot::fixed_update() {
    if (!runtime().autopilot()) {
        // The next time it takes over, it takes the lane it is on then.
        has_lane_ = false;
        obstacle_.reset();
        return;
    }
    VehicleController& controller = *controller_;
    if (!controller.controllable()) return;
    if (!has_lane_) keep_lane(transform().position(), transform().forward());

    const float speed = controller.forward_speed();
    const float stopping = speed * speed / (2.0f * brakingDeceleration);
    obstacle_ = look_ahead(stopping + safetyGap + ray_margin);
    float wanted = cruiseSpeed;
    if (obstacle_) {
        const float room = std::max(0.0f, *obstacle_ - safetyGap);
        wanted = std::min(wanted, std::sqrt(2.0f * brakingDeceleration * room));
    }

    // Back onto the lane: the heading error plus the angle that closes the
    // sideways offset, gentler the faster it goes.
    const engine::Vec3 heading = flat(transform().forward());
    const engine::Vec3 right = engine::cross(engine::Vec3::up(), laneDirection_);
    const float offset = engine::dot(transform().position() - lanePoint_, right);
    const float heading_error =
        std::atan2(engine::dot(heading, right), engine::dot(heading, laneDirection_)) * engine::rad_to_deg;
    const float correction = std::atan(laneGain * offset / (std::abs(speed) + 1.0f)) * engine::rad_to_deg;
    const float range = std::max(controller.steer_range(), 1.0f);
    const float steer = engine::clamp(-(heading_error + correction) / range, -1.0f, 1.0f);

    DriveInput input;
    input.steer = steer;
    input.throttle = engine::clamp((wanted - speed) / speed_error_full, -1.0f, 1.0f);
    // Slowing down near rest must not turn into reversing.
    input.hold = wanted < standstill || (input.throttle < 0.0f && speed < 1.0f);
    if (input.hold) input.throttle = 0.0f;

    held_ = obstacle_ && wanted < standstill && std::abs(speed) < standstill;
    if (runtime().time().fixed_time() < reversing_until_) {
        input.throttle = -1.0f;
        input.steer = -steer;
        input.hold = false;
    }
    controller.take_input(input);
}
