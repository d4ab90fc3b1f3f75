#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {
template <class T>
class Binder;
}
class VehicleController;

// Drives the vehicle beside it while the runtime's autopilot is on, for
// headless runs: it keeps to a lane (the line it was on, heading the way it
// faced, when it took over, until keep_lane gives another), holds
// cruiseSpeed, and brakes for what a ray straight ahead finds, so that it
// comes to rest safetyGap short of it; asked to, it backs away. It hands its input to the
// VehicleController each physics step, before the controller acts.
class VehicleAutopilot : public engine::Component {
    ENGINE_COMPONENT(VehicleAutopilot, engine::Component)
public:
    static void bind(engine::Binder<VehicleAutopilot>& b);

    float cruiseSpeed = 20.0f;         // units per second
    float brakingDeceleration = 5.0f;  // what it plans its stops with, units per second squared
    float safetyGap = 6.0f;            // from its origin to whatever it stops for
    float laneGain = 0.4f;             // how hard it steers back to the lane per unit off it

    // The lane to follow from now on: the line through `point` along `direction` (flattened).
    void keep_lane(const engine::Vec3& point, const engine::Vec3& direction);
    // How far ahead the last ray found something in the way, if it did.
    std::optional<float> obstacle_distance() const noexcept { return obstacle_; }
    // Whether the last step found it at rest, held there by something ahead.
    bool held_by_obstacle() const noexcept { return held_; }
    // Full reverse for `seconds`, the wheels turning the nose the other way
    // from the lane, so that whatever chooses its lane can turn it away.
    void back_away(float seconds);

    void awake() override;
    void fixed_update() override;

private:
    // The distance to the nearest solid thing straight ahead within `reach`,
    // ground and ramps aside.
    std::optional<float> look_ahead(float reach) const;

    engine::Ref<VehicleController> controller_;
    bool has_lane_ = false;
    engine::Vec3 lanePoint_;
    engine::Vec3 laneDirection_ = engine::Vec3::forward();
    std::optional<float> obstacle_;
    bool held_ = false;
    double reversing_until_ = -1.0;  // fixed time
};
