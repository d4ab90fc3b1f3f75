#pragma once

#include <array>
#include <cstddef>
#include <vector>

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
    // What the sense sees of the lane left of the vehicle's, its own and the
    // one right of it (of `lanes`, those past the road's edges see nothing):
    // how far ahead the nearest traffic car is, from `clearBehind` behind the
    // vehicle at `z` on, and the nearest coin within `coinDistance`; a very
    // large number for none. One walk over the traffic and one over the coins
    // serve the three lanes.
    struct Sight {
        std::array<bool, 3> on;  // whether that lane is on the road
        std::array<float, 3> room;
        std::array<float, 3> coin;
    };
    Sight Look(const std::vector<float>& lanes, float z) const;

    engine::Ref<VehicleAutopilot> autopilot_;
    std::size_t lane_ = 0;
    bool has_lane_ = false;
    double held_until_ = 0.0;
};
