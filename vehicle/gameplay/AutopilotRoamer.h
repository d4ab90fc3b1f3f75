#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {
template <class T>
class Binder;
}
class VehicleAutopilot;

// The autopilot's sense of open ground: while the runtime's autopilot drives
// in an arena or free-roam scene (the highway's lanes are AutopilotLaneChanger's
// to pick, and a scene without a vehicle spawner is left to the autopilot
// alone), it gives the autopilot a new heading whenever something
// stands within `turnDistance` ahead or the vehicle is farther than
// `roamRadius` from where it started: back towards the start, turned by up
// to `spreadDegrees` either way at random, so the runs cover the ground
// without leaving it. Held at rest in front of something, it has the
// autopilot back away first.
class AutopilotRoamer : public engine::Component {
    ENGINE_COMPONENT(AutopilotRoamer, engine::Component)
public:
    static void bind(engine::Binder<AutopilotRoamer>& b);

    float turnDistance = 60.0f;
    float roamRadius = 70.0f;
    float spreadDegrees = 50.0f;
    float holdSeconds = 3.0f;
    // Held at rest by something ahead this long, it backs away for reverseSeconds.
    float stuckSeconds = 1.5f;
    float reverseSeconds = 2.0f;

    void awake() override;
    void fixed_update() override;

private:
    engine::Ref<VehicleAutopilot> autopilot_;
    bool has_home_ = false;
    engine::Vec3 home_;
    double held_until_ = 0.0;
    double stuck_since_ = -1.0;
};
