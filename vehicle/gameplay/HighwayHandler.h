/*
 * Keeps the traffic layer, the audio source and the clips that NearMissDetector fetches through
 * Instance; the class declares no update of its own.
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/motion/LayerSet.h"

namespace engine {
class AudioSource;
class Runtime;
struct AudioClip;
template <class T>
class Binder;
}  // namespace engine

// The highway's near-miss settings, for whatever drives the player's vehicle.
class HighwayHandler : public engine::Component {
    ENGINE_COMPONENT(HighwayHandler, engine::Component)
public:
    static void bind(engine::Binder<HighwayHandler>& b);

    static HighwayHandler* Instance(engine::Runtime& runtime);

    engine::LayerSet trafficCarsLayer;
    engine::Ref<engine::AudioSource> nearMissAudio;
    // May be empty, in which case the detector plays nothing.
    std::vector<const engine::AudioClip*> nearMissClips;
};
