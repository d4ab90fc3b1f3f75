/*
 * Describes the traffic layers, audio source and clips of a near miss to the engine's binder, and
 * hands out the handler itself. No near miss is detected or played here.
 */
#include "vehicle/gameplay/HighwayHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/binding/Binder.h"
#include "engine/motion/MotionFields.h"
#include "engine/runtime/Remembered.h"

void HighwayHandler::bind(engine::Binder<HighwayHandler>& b) {
    b.purpose("The highway's near-miss settings: which layer is traffic, and the sounds");
    b.field("trafficCarsLayer", &HighwayHandler::trafficCarsLayer,
            "the layers the traffic cars are on, looked for by near-miss rays");
    b.field("nearMissAudio", &HighwayHandler::nearMissAudio, "the AudioSource that plays a near miss");
    b.field("nearMissClips", &HighwayHandler::nearMissClips, "the clips a near miss plays one of at random");
}

// The lookup is left to engine::Remembered, and this function keeps no pointer of its own.
HighwayHandler* HighwayHandler::Instance(engine::Runtime& runtime) {
    return engine::Remembered<HighwayHandler>::get(runtime);
}
