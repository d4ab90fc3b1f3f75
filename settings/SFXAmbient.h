#pragma once

#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Binder;
}

// The ambience of the night: a wolf every 100 s and an owl every 140 s of
// game time since the game started, both at 0 s and together every 700 s.
class SFXAmbient : public engine::Component {
    ENGINE_COMPONENT(SFXAmbient, engine::Component)
public:
    static void bind(engine::Binder<SFXAmbient>& b);

    engine::Ref<engine::AudioSource> wolf;
    engine::Ref<engine::AudioSource> owl;

    void update() override;

private:
    // The matching second lasts many frames; each call starts its sound once
    // in it, at its first frame, instead of restarting it on every frame.
    static void StartOnce(const engine::Ref<engine::AudioSource>& sound, std::int64_t second, std::int64_t& started);

    std::int64_t wolfStarted_ = -1;
    std::int64_t owlStarted_ = -1;
};
