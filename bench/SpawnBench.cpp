// What spawning costs: instantiating a template of twenty objects, and what
// an object pool does instead (deactivate, move, re-activate), with the heap
// allocations of each (the pool's must stay 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/assets/Template.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/classes/BuiltinClasses.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prototype.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/runtime/Runtime.h"

namespace {

using bench::allocations;

// Spawned copies live until this many have gathered, as in a scene with a
// spawner; then they go, off the clock.
constexpr int copies_per_batch = 256;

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
    void clear(std::vector<engine::SceneObject*>& copies) {
        for (engine::SceneObject* copy : copies) runtime.destroy(*copy);
        copies.clear();
        runtime.step_frame();
    }

    engine::ContentLibrary content;
    engine::Runtime runtime;
    const engine::Template* patrol = nullptr;
};

void InstantiateTemplate(benchmark::State& state) {
    Spawner spawner;
    std::vector<engine::SceneObject*> copies;
    copies.reserve(copies_per_batch);
    // Warm up: the pools and the lists reach the size of a batch.
    for (int i = 0; i < copies_per_batch; ++i) copies.push_back(&spawner.spawn(0));
    spawner.clear(copies);

    std::int64_t allocated = 0;
    for (auto _ : state) {
        const std::int64_t before = allocations();
        copies.push_back(&spawner.spawn(static_cast<float>(copies.size())));
        allocated += allocations() - before;
        if (copies.size() == copies_per_batch) {
            state.PauseTiming();
            spawner.clear(copies);
            state.ResumeTiming();
        }
    }
    state.counters["objects_per_spawn"] =
        static_cast<double>(spawner.patrol->prototype->objects().size());
    state.counters["allocs_per_spawn"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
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

BENCHMARK(InstantiateTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovePooledObject)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) { return bench::run_counted_benchmarks(argc, argv); }
