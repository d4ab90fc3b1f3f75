/*
 * Drifts a material, an object's emission and a set of lights toward one target colour. At the
 * start the lights are gathered once and a repeating timer is set, which has ChangeColors write a
 * new target; update reads that target each frame and takes a step toward it. The current colour
 * lives in the material itself, so each frame goes on from what the last one stored.
 */
#include "vehicle/frontend/LightsShowroom.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/MaterialColors.h"
#include "engine/runtime/Runtime.h"

void LightsShowroom::bind(engine::Binder<LightsShowroom>& b) {
    b.purpose("The showroom's drifting colours, a new random target every three seconds");
    b.field("illuminMaterial", &LightsShowroom::illuminMaterial, "the glowing material that follows the colour")
        .required();
    b.field("lightsMain", &LightsShowroom::lightsMain,
            "the object whose glow and Lights at or below it follow the colour")
        .required();
    // The colour the drift heads for until the first change.
    b.field("red", &LightsShowroom::red, "the red of the target colour, 0 to 1");
    b.field("green", &LightsShowroom::green, "the green of the target colour, 0 to 1");
    b.field("blue", &LightsShowroom::blue, "the blue of the target colour, 0 to 1");
    b.method("ChangeColors", &LightsShowroom::ChangeColors, "picks a new random target colour");
}

void LightsShowroom::start() {
    Collect(*lightsMain);
    invoke_repeating("ChangeColors", changePeriod, changePeriod);
}

// Goes down the tree, skipping a switched-off child with everything below it. It runs once from
// start, so a light switched on later does not join.
void LightsShowroom::Collect(const engine::SceneObject& object) {
    for (engine::Component* component : object.components())
        if (auto* light = dynamic_cast<engine::Light*>(component)) parentLights.emplace_back(light);
    for (const engine::SceneObject* child : object.children())
        if (child->active_self()) Collect(*child);
}

void LightsShowroom::ChangeColors() {
    engine::Random& random = runtime().random();
    red = random.value();
    green = random.value();
    blue = random.value();
}

void LightsShowroom::update() {
    // A share of the way still left: a frame of 0.03 seconds gives t = 0.01, so 1% of the gap
    // closes and the drift slows as it nears the target. The cap keeps a frame longer than 3
    // seconds from overshooting.
    const float t = std::min(static_cast<float>(runtime().time().delta_time()) / changePeriod, 1.0f);
    const engine::Color target{red, green, blue, 1.0f};
    engine::MaterialColors& materials = runtime().materials();
    engine::Color glow = lerp(materials.color(*illuminMaterial), target, t);
    glow.a = 1.0f;
    materials.set_color(*illuminMaterial, glow);
    if (auto* renderer = lightsMain->get_component<engine::MeshRenderer>()) renderer->set_emission(glow);
    // Starts from the new glow, so the lights run a step ahead: from 0 toward 1 with t = 0.01, the
    // glow is 0.01 and the lights 0.0199.
    const engine::Color lit = lerp(glow, target, t);
    for (const engine::Ref<engine::Light>& light : parentLights) light->set_color(lit);
}
