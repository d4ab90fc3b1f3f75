/*
 * Draws random lanes and random distances ahead for placing objects on the highway. Both
 * random_lane overloads pick their entry through random_lane_index, so an empty list throws there.
 */
#include "vehicle/gameplay/Highway.h"

#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

namespace highway {

float random_lane(engine::Random& random, const std::vector<engine::Ref<engine::SceneObject>>& markers) {
    return markers.at(random_lane_index(random, markers.size()))->transform().position().x;
}

float random_lane(engine::Random& random, std::span<const float> lanes) {
    return lanes[random_lane_index(random, lanes.size())];
}

std::size_t random_lane_index(engine::Random& random, std::size_t count) {
    if (count == 0) throw std::out_of_range("no lane positions to place on");
    // The upper bound is exclusive: a count of 3 gives 0, 1 or 2.
    return static_cast<std::size_t>(random.range(0, static_cast<std::int32_t>(count)));
}

float random_ahead(engine::Random& random, float ahead, std::int32_t min, std::int32_t max) {
    return ahead + static_cast<float>(random.range(min, max));
}

}  // namespace highway
