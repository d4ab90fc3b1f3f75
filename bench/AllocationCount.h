#pragma once

// Counts every heap allocation of a benchmark program at malloc, where
// operator new, the standard library, Bullet and Detour all end up
// (tests/AllocationCounter, linked into every benchmark program).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "tests/AllocationCounter.h"

namespace bench {

inline std::int64_t allocations() { return testing_support::allocations_on_this_thread(); }

// Runs step warm_up times, then as often as the benchmark asks, and reports
// the allocations per measured step.
template <class Step>
void measure_steady_state(benchmark::State& state, int warm_up, Step step) {
    for (int i = 0; i < warm_up; ++i) step();
    std::int64_t steps = 0;
    const std::int64_t before = allocations();
    for (auto _ : state) {
        step();
        ++steps;
    }
    const std::int64_t allocated = allocations() - before;
    state.counters["allocs_per_step"] =
        steps == 0 ? 0.0 : static_cast<double>(allocated) / static_cast<double>(steps);
}

// The program's main: the benchmarks, with every allocation counted.
inline int run_counted_benchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
