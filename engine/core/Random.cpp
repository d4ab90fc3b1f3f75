/*
 * Maps raw 32-bit Mersenne twister output onto integer and float ranges by plain arithmetic.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {

struct Random::Generator {
    explicit Generator(std::uint32_t seed) : engine(seed) {}
    std::mt19937 engine;
};

Random::Random(std::uint32_t seed) : generator_(make_owned<Generator>(seed)) {}

void Random::seed(std::uint32_t seed) { generator_->engine.seed(seed); }

std::int32_t Random::range(std::int32_t min, std::int32_t max) {
    if (max <= min) return min;
    // Widened first, since max - min can overflow 32 signed bits.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Scales the draw by span / 2^32: for range(0, 10), a draw of 2147483648 gives 5 and the
    // highest draw gives 9.
    const std::uint64_t pick = (static_cast<std::uint64_t>(generator_->engine()) * span) >> 32;
    return static_cast<std::int32_t>(min + static_cast<std::int64_t>(pick));
}

float Random::range(float min, float max) {
    const double unit = static_cast<double>(generator_->engine()) / 4294967295.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

}  // namespace engine
