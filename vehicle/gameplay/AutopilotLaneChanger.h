#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Binder;
}
class VehicleAutopilot;

// The autopilot's highway sense: while the runtime's autopilot drives in a
// highway scene (its spawner's game type, with a traffic pool), it picks the lane the autopilot
// keeps to. It leaves a lane whose next car ahead is within `changeDistance`
// for a neighbouring lane with more room, and moves over for a coin within
// `coinDistance` on a neighbouring lane with no car in the way; it never
// cuts in beside a car, and holds each new lane for `holdSeconds`.
class AutopilotLaneChanger : public engine::Component {
    ENGINE_COMPONENT(AutopilotLaneChanger, engine::Component)
public:
    static void bind(engine::Binder<AutopilotLaneChanger>& b);

    float changeDistance = 80.0f;  // units ahead
    float coinDistance = 110.0f;   // units ahead
    float laneHalfWidth = 1.9f;    // what counts as on a lane, either side of its line
    float clearBehind = 9.0f;      // room a lane needs behind the vehicle to move into it
    float holdSeconds = 1.5f;

    void awake() override;
    void fixed_update() override;

private:
    // How far ahead the nearest traffic car on lane `x` is, from `clearBehind`
    // behind the vehicle on; a very large number for a free lane.
    float RoomOnLane(float x, float z) const;
    // How far ahead the nearest coin on lane `x` is, within `coinDistance`.
    float CoinOnLane(float x, float z) const;

    engine::Ref<VehicleAutopilot> autopilot_;
    std::size_t lane_ = 0;
    bool has_lane_ = false;
    double held_until_ = 0.0;
};
