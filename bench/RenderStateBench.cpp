// One frame of a scene whose components do what the game's cameras and
// effects do every frame: read a touch axis by name, cast the centre ray of
// the main camera, drive a light, a material colour, a trail and a
// cross-fade. Reports the time per component and the heap allocations per
// steady-state frame (which must stay 0), with no trace writer attached as
// in a shipped game.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/AllocationCount.h"
#include "engine/animation/Animation.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/classes/BuiltinClasses.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/TouchInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/TrailRenderer.h"
#include "engine/runtime/MaterialColors.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ScriptedInput.h"

namespace {

class Effects : public engine::Component {
    ENGINE_COMPONENT(Effects, engine::Component)
public:
    void awake() override {
        light = object().get_component<engine::Light>();
        trail = object().get_component<engine::TrailRenderer>();
        animation = object().get_component<engine::Animation>();
        glow = runtime().content().assets().material("Glow");
    }
    void update() override {
        const float look = runtime().touch_input().axis("Mouse X");
        const engine::Camera* camera = engine::Camera::main(runtime());
        const engine::Ray ray = camera->viewport_point_to_ray({0.5f, 0.5f});
        const auto t = static_cast<float>(runtime().time().time());
        light->set_intensity(engine::lerp(light->intensity(), 3.0f * (ray.direction.z + look), 0.5f));
        light->set_color({t - static_cast<float>(static_cast<int>(t)), 0.5f, 0.5f, 1.0f});
        trail->set_emitting(static_cast<int>(t * 10.0f) % 2 == 0);
        animation->cross_fade(static_cast<int>(t) % 2 == 0 ? "walk" : "run", 0.5f);
        engine::MaterialColors& colors = runtime().materials();
        colors.set_color(*glow, engine::lerp(colors.color(*glow), {look, t, 0.0f, 1.0f}, 0.1f));
    }
    engine::Light* light = nullptr;
    engine::TrailRenderer* trail = nullptr;
    engine::Animation* animation = nullptr;
    const engine::Material* glow = nullptr;
};

void FrameWithCamerasLightsAndAxes(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    engine::ClassRegistry registry;
    engine::register_builtin_classes(registry);
    registry.add<Effects>();
    const engine::ContentLibrary content(OUTRIDER_BENCH_CONTENT, registry);
    engine::Runtime runtime(content);
    if (runtime.input().add_axis("0:Mouse X=0.5")) state.SkipWithError("the axis was refused");
    runtime.boot();
    runtime.step_frame();
    engine::World& world = runtime.world();
    engine::SceneObject& camera = world.create("Camera");
    camera.set_tag("MainCamera");
    camera.add_component<engine::Camera>();
    world.wake(camera);
    const engine::Template* car = content.find_template("EffectsCar");
    for (int i = 0; i < count; ++i)
        runtime.instantiate(*car, engine::Vec3{}, engine::Quat::identity()).add_component<Effects>();
    // Warm up: start the components and let every list reach its size.
    for (int i = 0; i < 3; ++i) runtime.step_frame();

    std::int64_t frames = 0;
    const std::int64_t before = bench::allocations();
    for (auto _ : state) {
        runtime.step_frame();
        ++frames;
    }
    const std::int64_t allocated = bench::allocations() - before;
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        frames == 0 ? 0.0 : static_cast<double>(allocated) / static_cast<double>(frames);
}

BENCHMARK(FrameWithCamerasLightsAndAxes)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace


BENCHMARK_MAIN();
