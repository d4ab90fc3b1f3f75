/*
 * A ray to each side looks for a traffic car in every physics step, and the answers are compared
 * with those kept from the step before. A change from nothing to something on either side plays a
 * random clip from the HighwayHandler, provided the vehicle is fast enough. The two kept flags
 * turn a car that stays alongside into a single sound.
 */
#include "vehicle/gameplay/NearMissDetector.h"

#include "engine/audio/AudioSource.h"
#include "engine/binding/Binder.h"
#include "engine/core/Random.h"
#include "engine/math/Ray.h"
#include "engine/motion/Physics.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/HighwayHandler.h"
#include "vehicle/gameplay/TrafficCarController.h"

void NearMissDetector::bind(engine::Binder<NearMissDetector>& b) {
    b.purpose("Plays a near-miss sound when a traffic car passes close beside the fast vehicle");
    b.field("nearMissDistance", &NearMissDetector::nearMissDistance,
            "metres from the vehicle's centre line within which a passing car counts");
    b.field("minimumSpeed", &NearMissDetector::minimumSpeed,
            "metres per second the vehicle must do for a near miss to count");
    b.field("rayHeight", &NearMissDetector::rayHeight, "metres above the centre of mass the side rays are cast at");
}

void NearMissDetector::awake() { body_ = object().get_component<engine::RigidBody>(); }

// Relies on fixed_update having checked the handler and body_ first, since both are dereferenced
// here. The sign of `side` turns the ray: 1 looks right, -1 left.
bool NearMissDetector::CarBeside(float side) const {
    const HighwayHandler& highway = *HighwayHandler::Instance(runtime());
    const engine::Vec3 origin = body_->world_center_of_mass() + transform().up() * rayHeight;
    const auto hit =
        engine::Physics::raycast(runtime(), engine::Ray(origin, transform().right() * side), nearMissDistance,
                                 highway.trafficCarsLayer.mask, engine::QueryTriggers::ignore);
    if (!hit || hit->rigid_body == nullptr) return false;
    const auto* car = hit->rigid_body->object().get_component<TrafficCarController>();
    // A body hit on that layer without a TrafficCarController still counts as a car.
    return car == nullptr || !car->crashed;
}

void NearMissDetector::fixed_update() {
    HighwayHandler* highway = HighwayHandler::Instance(runtime());
    if (highway == nullptr || !body_) return;
    const bool left = CarBeside(-1.0f);
    const bool right = CarBeside(1.0f);
    const bool appeared = (left && !left_) || (right && !right_);
    // Stored before the speed test, so a car first seen while the vehicle is slow stays silent if
    // it is still alongside when the vehicle speeds up.
    left_ = left;
    right_ = right;
    if (!appeared || body_->velocity().length() < minimumSpeed || highway->nearMissClips.empty()) return;
    const auto count = static_cast<std::int32_t>(highway->nearMissClips.size());
    const engine::AudioClip* clip =
        highway->nearMissClips[static_cast<std::size_t>(runtime().random().range(0, count))];
    highway->nearMissAudio->play_one_shot(clip);
}
