#pragma once

// Counts every heap allocation of a benchmark program: operator new, and the
// allocators of Bullet and Detour/Recast, which bypass it. Include from
// exactly one source file of a program, and call count_library_allocations()
// before the first world is made.

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <RecastAlloc.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {

// Our code allocates through operator new; the libraries through their own hooks.
inline std::atomic<std::int64_t> new_allocations{0};
inline std::atomic<std::int64_t> library_allocations{0};

inline void* counted_malloc(std::atomic<std::int64_t>& counter, std::size_t size) {
    counter.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

inline void count_library_allocations() {
    btAlignedAllocSetCustom([](std::size_t size) { return counted_malloc(library_allocations, size); },
                            [](void* p) { std::free(p); });
    dtAllocSetCustom([](std::size_t size, dtAllocHint) { return counted_malloc(library_allocations, size); },
                     [](void* p) { std::free(p); });
    rcAllocSetCustom([](std::size_t size, rcAllocHint) { return counted_malloc(library_allocations, size); },
                     [](void* p) { std::free(p); });
}

// Runs step warm_up times, then as often as the benchmark asks, and reports
// both kinds of allocation per measured step.
template <class Step>
void measure_steady_state(benchmark::State& state, int warm_up, Step step) {
    for (int i = 0; i < warm_up; ++i) step();
    std::int64_t steps = 0;
    const std::int64_t new_before = new_allocations.load();
    const std::int64_t library_before = library_allocations.load();
    for (auto _ : state) {
        step();
        ++steps;
    }
    const auto per_step = [steps](std::int64_t count) {
        return steps == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(steps);
    };
    state.counters["new_per_step"] = per_step(new_allocations.load() - new_before);
    state.counters["library_allocs_per_step"] = per_step(library_allocations.load() - library_before);
}

// The program's main: the benchmarks, with every allocator counted.
inline int run_counted_benchmarks(int argc, char** argv) {
    count_library_allocations();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench

// The replacement pair is malloc/free on purpose, which GCC cannot see across
// the replaced operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* memory = bench::counted_malloc(bench::new_allocations, size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop
