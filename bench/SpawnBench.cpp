// What spawning costs: instantiating a template of twenty objects while few
// or many copies of it are alive, the same twenty objects built by hand with
// the world's C++ API, and what an object pool does instead (deactivate,
// move, re-activate), with the heap allocations of each (the pool's must
// stay 0).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/animation/Animation.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/EventList.h"
#include "engine/classes/BuiltinClasses.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prototype.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/render/Light.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

using bench::allocations;

// Destroyed copies are freed by the frame, which runs once this many have
// gone, off the clock.
constexpr std::size_t spawns_per_frame = 256;

const engine::ClassRegistry& bench_classes() {
    static const engine::ClassRegistry registry = [] {
        engine::ClassRegistry made;
        engine::register_builtin_classes(made);
        return made;
    }();
    return registry;
}

// A runtime in the empty bench scene, with the twenty-object template.
struct Spawner {
    Spawner() : content(OUTRIDER_BENCH_CONTENT, bench_classes()), runtime(content) {
        runtime.boot();
        runtime.step_frame();
        patrol = content.find_template("Patrol");
        if (patrol == nullptr) throw std::runtime_error("the bench content has no template Patrol");
    }
    engine::SceneObject& spawn(float x) {
        return runtime.instantiate(*patrol, engine::Vec3{x, 0, 0}, engine::Quat::identity());
    }

    engine::ContentLibrary content;
    engine::Runtime runtime;
    const engine::Template* patrol = nullptr;
};

// Patrol.yaml written out in code: the same objects, poses, components and
// fields, made with create and add_component and woken as a copy is.
class HandBuiltPatrol {
public:
    explicit HandBuiltPatrol(const engine::ContentLibrary& content)
        : engine_(content.assets().audio("Engine")), flare_(content.assets().texture("HeadlightFlare")) {
        if (engine_ == nullptr || flare_ == nullptr) throw std::runtime_error("the bench content lacks Patrol's assets");
    }

    engine::SceneObject& build(engine::World& world, float x) const {
        engine::SceneObject& patrol = world.create("Patrol");
        pose(patrol, {0, 0, 0}, {0, 0, 0});
        animate(patrol.add_component<engine::Animation>(), {"Advance", "Halt"}, {3, 1}, "Advance");
        engine::SceneObject& signal = world.create("Signal", &patrol);
        pose(signal, {0, 3, 0}, {0, 0, 0});
        signal.add_component<engine::Text>().set_text("Patrol");
        engine::Button& horn = signal.add_component<engine::Button>();
        engine::SceneObject& lead = vehicle(world, patrol, "Lead", 6);
        engine::EventCall call;
        call.target = engine::Ref<engine::SceneObject>(lead);
        call.component = world.classes().find(typeid(engine::AudioSource));
        call.method = call.component->find_method("play");
        horn.on_click().add(std::move(call));
        vehicle(world, patrol, "Escort", 0);
        vehicle(world, patrol, "Rear", -6);
        patrol.transform().set_position({x, 0, 0});
        patrol.transform().set_rotation(engine::Quat::identity());
        world.wake(patrol);
        return patrol;
    }

private:
    static void pose(engine::SceneObject& object, const engine::Vec3& position, const engine::Vec3& euler) {
        object.transform().set_local_position(position);
        object.transform().set_local_rotation(engine::Quat::from_euler(euler));
        object.transform().set_local_scale({1, 1, 1});
    }
    static void animate(engine::Animation& animation, std::initializer_list<std::string_view> clips,
                        std::initializer_list<float> lengths, std::string_view default_clip) {
        animation.set_clips(clips, lengths);
        animation.set_default_clip(default_clip, true);
    }
    engine::SceneObject& vehicle(engine::World& world, engine::SceneObject& patrol, const char* name, float z) const {
        engine::SceneObject& body = world.create(name, &patrol);
        pose(body, {0, 0, z}, {0, 0, 0});
        auto& sound = body.add_component<engine::AudioSource>();
        sound.set_clip(engine_);
        sound.set_loop(true);
        sound.set_play_on_awake(true);
        sound.set_volume(0.8f);
        struct Wheel {
            const char* name;
            engine::Vec3 position;
        };
        for (const Wheel& wheel : {Wheel{"WheelFL", {-1, 0.4f, 1.5f}}, Wheel{"WheelFR", {1, 0.4f, 1.5f}},
                                   Wheel{"WheelRL", {-1, 0.4f, -1.5f}}, Wheel{"WheelRR", {1, 0.4f, -1.5f}}}) {
            engine::SceneObject& spinning = world.create(wheel.name, &body);
            pose(spinning, wheel.position, {0, 0, 90});
            animate(spinning.add_component<engine::Animation>(), {"Spin"}, {0.5f}, "Spin");
        }
        engine::SceneObject& headlight = world.create("Headlight", &body);
        pose(headlight, {0, 1, 2}, {0, 0, 0});
        headlight.add_component<engine::Light>().set_flare(flare_);
        return body;
    }

    const engine::AudioClip* engine_;
    const engine::Texture* flare_;
};

// `state.range(0)` patrols stay alive throughout; each iteration makes one
// more. Every `spawns_per_frame` of those are destroyed again, on the clock
// too, since leaving the scene's indexes is part of a copy's cost; the frame
// that then frees them runs off it.
void spawn_among_alive(benchmark::State& state, Spawner& spawner,
                       const std::function<engine::SceneObject&(float)>& make) {
    engine::World& world = spawner.runtime.world();
    for (std::int64_t i = 0; i < state.range(0); ++i) make(static_cast<float>(i));
    spawner.runtime.step_frame();
    std::vector<engine::SceneObject*> made;
    made.reserve(spawns_per_frame);
    auto spawn = [&] {
        made.push_back(&make(static_cast<float>(made.size())));
        if (made.size() < spawns_per_frame) return false;
        for (engine::SceneObject* copy : made) world.destroy_now(*copy);
        made.clear();
        return true;
    };
    // Warm up until the lists, pools and spares have the room of the steady state.
    for (std::size_t i = 0; i < 4 * spawns_per_frame; ++i)
        if (spawn()) spawner.runtime.step_frame();

    std::int64_t allocated = 0;
    for (auto _ : state) {
        const std::int64_t before = allocations();
        const bool frame_due = spawn();
        allocated += allocations() - before;
        if (frame_due) {
            state.PauseTiming();
            spawner.runtime.step_frame();
            state.ResumeTiming();
        }
    }
    state.counters["objects_per_spawn"] =
        static_cast<double>(spawner.patrol->prototype->objects().size());
    state.counters["allocs_per_spawn"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}

void InstantiateTemplate(benchmark::State& state) {
    Spawner spawner;
    spawn_among_alive(state, spawner, [&](float x) -> engine::SceneObject& { return spawner.spawn(x); });
}

void HandBuiltTwentyObjects(benchmark::State& state) {
    Spawner spawner;
    const HandBuiltPatrol patrol(spawner.content);
    spawn_among_alive(state, spawner,
                  [&](float x) -> engine::SceneObject& { return patrol.build(spawner.runtime.world(), x); });
}

void MovePooledObject(benchmark::State& state) {
    Spawner spawner;
    engine::SceneObject& pooled = spawner.spawn(0);
    spawner.runtime.step_frame();
    float x = 0.0f;
    const std::int64_t before = allocations();
    for (auto _ : state) {
        // Back to the pool, then out again somewhere else.
        pooled.set_active(false);
        pooled.transform().set_position(engine::Vec3{x += 1.0f, 0, 0});
        pooled.set_active(true);
    }
    const std::int64_t allocated = allocations() - before;
    state.counters["allocs_per_move"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}

// Copies alive around each measured one: a few, and a full scene's worth.
BENCHMARK(InstantiateTemplate)->ArgName("alive")->Arg(16)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandBuiltTwentyObjects)->ArgName("alive")->Arg(16)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovePooledObject)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) { return bench::run_counted_benchmarks(argc, argv); }
