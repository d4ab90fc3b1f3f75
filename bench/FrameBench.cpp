// One frame of a scene with many components that each turn their transform.
// Reports the time per component update and the heap allocations per
// steady-state frame (which must stay 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/binding/Binder.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/classes/BuiltinClasses.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace {

std::atomic<std::int64_t> allocations{0};

class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner, engine::Component)
public:
    static void bind(engine::Binder<Spinner>& b) { b.field("speed", &Spinner::speed); }
    void update() override {
        transform().rotate(engine::Vec3{0, speed * static_cast<float>(runtime().time().delta_time()), 0});
    }
    float speed = 90.0f;
};

void FrameWithSpinningComponents(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    engine::ClassRegistry registry;
    engine::register_builtin_classes(registry);
    registry.add<Spinner>();
    const engine::ContentLibrary content(OUTRIDER_BENCH_CONTENT, registry);
    engine::Runtime runtime(content);
    runtime.boot();
    runtime.step_frame();
    engine::SceneObject& root = runtime.world().create("Spinners");
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& object = runtime.world().create("Spinner", &root);
        object.add_component<Spinner>();
    }
    runtime.world().wake(root);
    // Warm up: start the components and let every list reach its size.
    for (int i = 0; i < 3; ++i) runtime.step_frame();

    std::int64_t frames = 0;
    const std::int64_t before = allocations.load();
    for (auto _ : state) {
        runtime.step_frame();
        ++frames;
    }
    const std::int64_t allocated = allocations.load() - before;
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        frames == 0 ? 0.0 : static_cast<double>(allocated) / static_cast<double>(frames);
}

BENCHMARK(FrameWithSpinningComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Counts every heap allocation of the process; the benchmark reads the count
// around its measured frames. The replacement pair is malloc/free on purpose,
// which GCC cannot see across the replaced operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

BENCHMARK_MAIN();
