/*
 * Drives the lights' intensity from the running time alone, with no timers or phase kept between
 * frames. Each update() cuts the time into whole steps, picks the groups to raise or lower, and
 * move() brings their lights part of the way to the target.
 */
#include "vehicle/gameplay/LightsSiren.h"

#include <cstdint>

#include "engine/binding/Binder.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Light.h"
#include "engine/runtime/Runtime.h"

namespace {

constexpr float full = 3.0f;
constexpr float up_rate = 50.0f;
constexpr float down_rate = 10.0f;

// The whole part of a time in steps of 1/`per_second`, truncated towards zero.
std::int64_t whole(double t, double per_second) { return static_cast<std::int64_t>(t * per_second); }

void move(const std::vector<engine::Ref<engine::Light>>& group, float target, float factor) {
    for (const auto& light : group) {
        const float next = engine::lerp(light->intensity(), target, factor);
        // Written only on a change, so a light that has settled is not set again each frame.
        if (next != light->intensity()) light->set_intensity(next);
    }
}

}  // namespace

void LightsSiren::bind(engine::Binder<LightsSiren>& b) {
    b.purpose("The light bar of an emergency vehicle: strobing halves and flashing head lights");
    b.field("sirenOn", &LightsSiren::sirenOn, "whether the two halves strobe and the head lights flash");
    b.field("flashLightsOn", &LightsSiren::flashLightsOn, "whether the first half flashes once a second");
    b.field("lightGroup1", &LightsSiren::lightGroup1, "the first half of the light bar");
    b.field("lightGroup2", &LightsSiren::lightGroup2, "the second half of the light bar");
    b.field("headLights", &LightsSiren::headLights, "the head lights, flashed every four seconds with the siren on");
}

void LightsSiren::up(const std::vector<engine::Ref<engine::Light>>& group) const {
    move(group, full, up_rate * static_cast<float>(runtime().time().delta_time()));
}

void LightsSiren::down(const std::vector<engine::Ref<engine::Light>>& group) const {
    move(group, 0.0f, down_rate * static_cast<float>(runtime().time().delta_time()));
}

void LightsSiren::update() {
    const double t = runtime().time().time();
    const std::int64_t twentieths = whole(t, 20.0);
    if (sirenOn) {
        // At 2.42 s the second is even and the twentieth is 48, so the first half rises. At 3.02 s
        // they are 3 and 60, so the second half rises instead.
        if (whole(t, 1.0) % 2 == 0 && twentieths % 3 == 0) {
            up(lightGroup1);
        } else {
            down(lightGroup1);
            if (twentieths % 3 == 0)
                up(lightGroup2);
            else
                down(lightGroup2);
        }
        // Forty tenths make four seconds: 8.05 s gives 80 and flashes, 8.15 s gives 81 and fades.
        if (whole(t, 10.0) % 40 == 0)
            up(headLights);
        else
            down(headLights);
    }
    // At 5.02 s the twentieth is 100 and the half rises, at 5.07 s it is 101 and falls, and at
    // 5.12 s it is 102 and is left as it is. This runs after the siren and moves the same first
    // half, so with both on it acts on what the siren just set.
    if (flashLightsOn) {
        if (twentieths % 2 != 0)
            down(lightGroup1);
        else if (twentieths % 20 == 0)
            up(lightGroup1);
    }
}
