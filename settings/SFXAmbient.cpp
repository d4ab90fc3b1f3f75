/*
 * Cuts scene time down to whole seconds and starts a sound in each second its period divides,
 * remembering per sound the second it last started in.
 */
#include "settings/SFXAmbient.h"

#include <cmath>

#include "engine/binding/Binder.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

namespace {

constexpr std::int64_t wolfPeriod = 100;
constexpr std::int64_t owlPeriod = 140;

}  // namespace

void SFXAmbient::bind(engine::Binder<SFXAmbient>& b) {
    b.purpose("Night ambience: a wolf howl every 100 seconds and an owl call every 140 seconds");
    b.field("wolf", &SFXAmbient::wolf, "the AudioSource played every 100 seconds of scene time").required();
    b.field("owl", &SFXAmbient::owl, "the AudioSource played every 140 seconds of scene time").required();
}

void SFXAmbient::StartOnce(const engine::Ref<engine::AudioSource>& sound, std::int64_t second, std::int64_t& started) {
    if (second == started) return;
    started = second;
    sound->play();
}

void SFXAmbient::update() {
    const auto t = static_cast<std::int64_t>(std::trunc(runtime().time().time()));
    // At 200.7 s t is 200: 200 % 100 is 0, so the wolf starts, while 200 % 140 is 60 and the owl
    // stays quiet.
    if (t % wolfPeriod == 0) StartOnce(wolf, t, wolfStarted_);
    if (t % owlPeriod == 0) StartOnce(owl, t, owlStarted_);
}
