// One frame of a scene with many components that each turn their transform,
// next to a bare loop over a contiguous array that does the same work, and
// the same loop over memory laid out as the engine's. Reports the time per
// component update in nanoseconds and the heap allocations per steady-state
// frame (which must stay 0). Goal: at 10 000, 100 000 and 1 000 000
// components at most 1.5 times the bare loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/binding/Binder.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/classes/BuiltinClasses.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::allocations;

// The turn of component `index`, in degrees per frame: varied so that no
// loop can treat the steps as one constant.
float step_degrees(std::int64_t index) { return 0.25f + static_cast<float>(index % 8) * 0.5f; }

// Turns its transform each frame by a step it computes once, at start.
class StepTurner : public engine::Component {
    ENGINE_COMPONENT(StepTurner, engine::Component)
public:
    void start() override { step_ = engine::Quat::from_euler({0, degrees, 0}); }
    void update() override {
        engine::Transform& own = transform();
        own.set_local_rotation(own.local_rotation() * step_);
    }
    float degrees = 1.0f;

private:
    engine::Quat step_;
};
// What the case measures: with the engine's header, a component with a
// float and a quaternion of its own is 40 bytes.
static_assert(sizeof(StepTurner) == 40, "the component header has grown");

// Turns its transform by an angle it computes from the frame time each frame.
class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner, engine::Component)
public:
    void update() override {
        transform().rotate(engine::Vec3{0, speed * static_cast<float>(runtime().time().delta_time()), 0});
    }
    float speed = 90.0f;
};

const engine::ClassRegistry& bench_classes() {
    static const engine::ClassRegistry registry = [] {
        engine::ClassRegistry made;
        engine::register_builtin_classes(made);
        made.add<StepTurner>();
        made.add<Spinner>();
        return made;
    }();
    return registry;
}

// A runtime in the empty bench scene, with `count` objects under one root,
// each with a `C` configured by `setup(component, index)`, started and warm.
struct Populated {
    template <class C, class Setup>
    Populated(std::int64_t count, std::in_place_type_t<C>, Setup setup)
        : content(OUTRIDER_BENCH_CONTENT, bench_classes()), runtime(content) {
        runtime.boot();
        runtime.step_frame();
        engine::SceneObject& root = runtime.world().create("Root");
        for (std::int64_t i = 0; i < count; ++i)
            setup(runtime.world().create("Item", &root).add_component<C>(), i);
        runtime.world().wake(root);
        // Start every component and let every list reach its size.
        for (int i = 0; i < 3; ++i) runtime.step_frame();
    }
    engine::ContentLibrary content;
    engine::Runtime runtime;
};

// Runs the state's iterations of `frame` and reports per-item nanoseconds
// and allocations per frame.
template <class Frame>
void measure_frames(benchmark::State& state, std::int64_t items, Frame frame) {
    const std::int64_t allocations_before = allocations();
    const Clock::time_point begin = Clock::now();
    for (auto _ : state) frame();
    const double elapsed_ns = std::chrono::duration<double, std::nano>(Clock::now() - begin).count();
    const std::int64_t allocated = allocations() - allocations_before;
    const double frames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["ns_per_component"] = elapsed_ns / (frames * static_cast<double>(items));
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / frames;
}

// The quaternion product written out term by term. Over a contiguous array
// the compiler runs it on four items at once, which beats the engine's
// product of one pair at a time there: the bare loops take the faster form.
engine::Quat written_out_product(const engine::Quat& a, const engine::Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

void BareLoopTurn(benchmark::State& state) {
    struct Turning {
        engine::Quat rotation;
        engine::Quat step;
    };
    const std::int64_t count = state.range(0);
    std::vector<Turning> items(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
        items[static_cast<std::size_t>(i)].step = engine::Quat::from_euler({0, step_degrees(i), 0});
    measure_frames(state, count, [&] {
        for (Turning& item : items) item.rotation = written_out_product(item.rotation, item.step);
        benchmark::ClobberMemory();
    });
}

// The bare loop over what a frame of StepTurners reads and writes: items of
// a StepTurner's size walked in the order they lie, as the components lie in
// their pool, each pointing at its rotation in a dense array of rotations,
// each with the stamp written with every turn. At a million the frame moves
// these bytes, whatever code walks them.
void BareLoopTurnEngineLayout(benchmark::State& state) {
    struct Turned {
        engine::Quat rotation;
        std::uint64_t stamp = 0;
    };
    struct Item {
        std::uint64_t vptr;    // stand-ins for a component's class pointer
        std::uint64_t header;  // and its flags word
        Turned* turned;
        engine::Quat step;
    };
    static_assert(sizeof(Item) == sizeof(StepTurner), "the items no longer model the components");
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    std::vector<Turned> turned(count);
    std::vector<Item> items(count);
    for (std::size_t i = 0; i < count; ++i)
        items[i] = {0, 0, &turned[i], engine::Quat::from_euler({0, step_degrees(static_cast<std::int64_t>(i)), 0})};
    std::uint64_t clock = 1;
    measure_frames(state, state.range(0), [&] {
        for (Item& item : items) {
            item.turned->rotation = item.turned->rotation * item.step;
            item.turned->stamp = clock;
        }
        benchmark::ClobberMemory();
        ++clock;
    });
}

void FrameWithTurningComponents(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    Populated scene(count, std::in_place_type<StepTurner>,
                    [](StepTurner& turner, std::int64_t i) { turner.degrees = step_degrees(i); });
    measure_frames(state, count, [&] { scene.runtime.step_frame(); });
}

void FrameWithSpinningComponents(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    Populated scene(count, std::in_place_type<Spinner>, [](Spinner&, std::int64_t) {});
    measure_frames(state, count, [&] { scene.runtime.step_frame(); });
}

BENCHMARK(BareLoopTurn)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareLoopTurnEngineLayout)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithTurningComponents)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithSpinningComponents)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::run_counted_benchmarks(argc, argv); }
