#include "vehicle/gameplay/RoadPooling.h"

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Remembered.h"

void RoadPooling::bind(engine::Binder<RoadPooling>& b) {
    b.field("player", &RoadPooling::player);
    b.field("road", &RoadPooling::road);
    b.field("distance", &RoadPooling::distance);
}

RoadPooling* RoadPooling::Instance(engine::Runtime& runtime) { return engine::Remembered<RoadPooling>::get(runtime); }

void RoadPooling::Initializing() {}

void RoadPooling::AnimateObjects() {
    const float vehicle = player->transform().position().z;
    for (const auto& segment : road) {
        if (!segment) continue;
        engine::Transform& at = segment->transform();
        const engine::Vec3 now = at.position();
        if (vehicle - now.z > distance) at.set_position({now.x, now.y, now.z + ring_length});
    }
}

void RoadPooling::update() { AnimateObjects(); }
