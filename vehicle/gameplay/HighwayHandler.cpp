/*
 * Binds the traffic layer and the near-miss audio fields for content, and gives other code access
 * to the handler that Remembered keeps for a given runtime.
 */
#include "vehicle/gameplay/HighwayHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/binding/Binder.h"
#include "engine/motion/MotionFields.h"
#include "engine/runtime/Remembered.h"

void HighwayHandler::bind(engine::Binder<HighwayHandler>& b) {
    b.field("trafficCarsLayer", &HighwayHandler::trafficCarsLayer);
    b.field("nearMissAudio", &HighwayHandler::nearMissAudio);
    b.field("nearMissClips", &HighwayHandler::nearMissClips);
}

HighwayHandler* HighwayHandler::Instance(engine::Runtime& runtime) {
    return engine::Remembered<HighwayHandler>::get(runtime);
}
