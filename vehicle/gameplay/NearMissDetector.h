#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/motion/RigidBody.h"

namespace engine {
template <class T>
class Binder;
}  // namespace engine

// A traffic car that comes within `nearMissDistance` of the vehicle's
// centre line, beside it, while the vehicle does at least `minimumSpeed`,
// plays one of the highway's near-miss clips (HighwayHandler). Each side
// looks along a short ray against the traffic cars' layer before every
// physics step; a car counts once, when it first shows on that side. Crashed
// cars do not count, and without a HighwayHandler (off the highway) nothing
// is looked for.
class NearMissDetector : public engine::Component {
    ENGINE_COMPONENT(NearMissDetector, engine::Component)
public:
    static void bind(engine::Binder<NearMissDetector>& b);

    float nearMissDistance = 3.0f;  // from the vehicle's centre line
    float minimumSpeed = 15.0f;     // units per second
    float rayHeight = 0.5f;         // above the vehicle's centre of mass

    void awake() override;
    void fixed_update() override;

private:
    // Whether a car that has not crashed is on that side.
    bool CarBeside(float side) const;

    engine::Ref<engine::RigidBody> body_;
    bool left_ = false;
    bool right_ = false;
};
