/*
 * Starts each sound in the first frame whose whole game second is a multiple of its period, and
 * remembers that second so that later frames within it do nothing.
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
    b.field("wolf", &SFXAmbient::wolf).required();
    b.field("owl", &SFXAmbient::owl).required();
}

void SFXAmbient::StartOnce(const engine::Ref<engine::AudioSource>& sound, std::int64_t second, std::int64_t& started) {
    // At 100.02 s the wolf's second is 100 and started is still 0, so it plays; at 100.04 s the
    // two match. The initial -1 lets second 0 count as new.
    if (second == started) return;
    started = second;
    sound->play();
}

void SFXAmbient::update() {
    const auto t = static_cast<std::int64_t>(std::trunc(runtime().time().time()));
    if (t % wolfPeriod == 0) StartOnce(wolf, t, wolfStarted_);
    if (t % owlPeriod == 0) StartOnce(owl, t, owlStarted_);
}
