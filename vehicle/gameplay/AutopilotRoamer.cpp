/*
 * Picks new headings for the autopilot in spawner scenes other than the highway. A physics step
 * first updates the stuck timer from held_by_obstacle, which may order a retreat through
 * back_away, and then, outside the hold time, decides whether to turn home through keep_lane. The
 * timer comes before the hold check so that a vehicle can free itself while its heading is still
 * being kept.
 */
#include "vehicle/gameplay/AutopilotRoamer.h"

#include "engine/binding/Binder.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/SceneVehicleSpawner.h"
#include "vehicle/gameplay/VehicleAutopilot.h"

void AutopilotRoamer::bind(engine::Binder<AutopilotRoamer>& b) {
    b.purpose("The autopilot's heading on open ground: turns away from obstacles and back towards its start");
    b.field("turnDistance", &AutopilotRoamer::turnDistance,
            "metres ahead within which something in the way makes it pick a new heading");
    b.field("roamRadius", &AutopilotRoamer::roamRadius, "metres from its start beyond which it heads back");
    b.field("spreadDegrees", &AutopilotRoamer::spreadDegrees,
            "degrees either way the heading home is turned at random");
    b.field("holdSeconds", &AutopilotRoamer::holdSeconds, "seconds each new heading is kept");
    b.field("stuckSeconds", &AutopilotRoamer::stuckSeconds,
            "seconds held at rest by something ahead before it backs away");
    b.field("reverseSeconds", &AutopilotRoamer::reverseSeconds, "seconds it backs away once stuck");
    // The heading is chosen before the autopilot steers for it in the same step.
    b.execution_order(-20);
}

void AutopilotRoamer::awake() { autopilot_ = object().get_component<VehicleAutopilot>(); }

void AutopilotRoamer::fixed_update() {
    const SceneVehicleSpawner* spawner = SceneVehicleSpawner::Instance(runtime());
    if (!runtime().autopilot() || !autopilot_ || spawner == nullptr ||
        spawner->_gameType == SceneVehicleSpawner::GameType::highwayMode)
        return;
    const engine::Vec3 at = transform().position();
    // Home is the position at the first step that gets past the checks above, and it is not moved
    // afterwards.
    if (!has_home_) {
        home_ = at;
        has_home_ = true;
    }
    const double now = runtime().time().fixed_time();
    // A negative stuck_since_ means not held. One step without an obstacle holding the vehicle
    // restarts the count from nothing.
    if (!autopilot_->held_by_obstacle())
        stuck_since_ = -1.0;
    else if (stuck_since_ < 0.0)
        stuck_since_ = now;
    if (stuck_since_ >= 0.0 && now - stuck_since_ >= stuckSeconds) {
        autopilot_->back_away(reverseSeconds);
        stuck_since_ = -1.0;
        // Ending the hold lets a new heading be chosen in this same step, instead of keeping the
        // one that led to the obstacle.
        held_until_ = 0.0;
    }
    if (now < held_until_) return;
    const auto obstacle = autopilot_->obstacle_distance();
    // Height is left out, so climbing a slope does not count towards roamRadius.
    const engine::Vec3 offset{at.x - home_.x, 0.0f, at.z - home_.z};
    if (!(obstacle && *obstacle < turnDistance) && offset.length() <= roamRadius) return;

    // Straight back when the start is right here (an obstacle at the start).
    engine::Vec3 back = offset.length() > 1.0f ? -offset.normalized() : -transform().forward();
    // A vehicle 80 along +x from home gets -x as its way back, swung by up to 50 degrees to either
    // side at the default spread.
    const float turn = runtime().random().range(-spreadDegrees, spreadDegrees);
    back = engine::Quat::angle_axis(turn, engine::Vec3::up()) * back;
    autopilot_->keep_lane(at, back);
    held_until_ = now + holdSeconds;
}
