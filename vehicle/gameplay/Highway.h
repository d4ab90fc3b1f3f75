#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {
class Random;
class SceneObject;
}  // namespace engine

// The highway runs along world +z; lanes differ only in x. What the pools
// share about it.
namespace highway {

// Anything more than this far behind the vehicle is brought ahead again.
inline constexpr float recycle_behind = 20.0f;

// Whether a pooled object at `at` has fallen behind the vehicle at `player`
// or strayed farther than `radius` from it.
inline bool is_due(const engine::Vec3& player, const engine::Vec3& at, float radius) noexcept {
    return engine::distance(player, at) > radius || player.z - at.z > recycle_behind;
}

// The world x of a lane marker drawn at random.
float random_lane(engine::Random& random, const std::vector<engine::Ref<engine::SceneObject>>& markers);
// A lane position drawn at random.
float random_lane(engine::Random& random, std::span<const float> lanes);
// The place of a lane drawn at random among `count`.
std::size_t random_lane_index(engine::Random& random, std::size_t count);

// `ahead` plus a whole number drawn from [min, max).
float random_ahead(engine::Random& random, float ahead, std::int32_t min, std::int32_t max);

}  // namespace highway
