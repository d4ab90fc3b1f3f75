#include "vehicle/gameplay/RoadPooling.h"

#include <cmath>

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Remembered.h"

void RoadPooling::bind(engine::Binder<RoadPooling>& b) {
    b.purpose("A ring of road segments that leap ahead of the vehicle as it leaves them behind");
    b.field("player", &RoadPooling::player, "the vehicle the road is kept under");
    b.field("road", &RoadPooling::road, "the segments of the ring, laid end to end along +z");
    b.field("distance", &RoadPooling::distance,
            "metres behind the vehicle after which a segment leaps ahead by the ring's length");
}

RoadPooling* RoadPooling::Instance(engine::Runtime& runtime) { return engine::Remembered<RoadPooling>::get(runtime); }

void RoadPooling::Initializing() {}

void RoadPooling::AnimateObjects() {
    const float vehicle = player->transform().position().z;
    for (const auto& segment : road) {
        if (!segment) continue;
        engine::Transform& at = segment->transform();
        const engine::Vec3 now = at.position();
        const float behind = vehicle - now.z;
        if (behind > distance) {
            at.set_position({now.x, now.y, now.z + ring_length});
        } else if (behind < -ring_length) {
            // More than the whole ring ahead, where driving on never leaves a
            // segment: the vehicle was put back (the gameplay menu's reset),
            // and the road it left would be nowhere under it. The segment
            // comes back by whole laps, at once, to where driving would hold
            // it: no more than `distance` behind, within the ring ahead.
            const float laps = std::ceil((distance - ring_length - behind) / ring_length);
            if (laps > 0.0f) at.set_position({now.x, now.y, now.z - laps * ring_length});
        }
    }
}

void RoadPooling::update() { AnimateObjects(); }
