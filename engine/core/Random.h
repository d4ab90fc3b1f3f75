#pragma once

#include <cstdint>

#include "engine/memory/Owned.h"

namespace engine {

// Seeded random numbers. The mapping from the generator's output is written
// out here rather than left to a library distribution, so a seed gives the
// same sequence with any standard library.
class Random {
public:
    explicit Random(std::uint32_t seed = 1);

    void seed(std::uint32_t seed);
    // Uniform in [min, max); max <= min gives min.
    std::int32_t range(std::int32_t min, std::int32_t max);
    // Uniform in [min, max], both ends included.
    float range(float min, float max);
    // Uniform in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    // The standard Mersenne twister, seen only by Random.cpp: <random> costs
    // each source that includes it some 10 000 lines to compile.
    struct Generator;
    Owned<Generator> generator_;
};

}  // namespace engine
