#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Runtime;
struct AudioClip;
template <class T>
class Binder;
}  // namespace engine

// Plays its playlist one clip after another, wrapping round to the first.
// One instance plays at a time: a second one that comes alive while the
// first lives gives way and removes its own object.
class Soundtracks : public engine::Component {
    ENGINE_COMPONENT(Soundtracks, engine::Component)
public:
    static void bind(engine::Binder<Soundtracks>& b);

    // The registered instance; with none, the first in the scene becomes it.
    static Soundtracks* Instance(engine::Runtime& runtime);

    engine::Ref<engine::AudioSource> source;
    std::vector<const engine::AudioClip*> clips;
    std::int32_t no = 0;

    void awake() override;
    void update() override;
};
