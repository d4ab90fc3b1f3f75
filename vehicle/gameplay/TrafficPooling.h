#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "vehicle/gameplay/LaneOccupancy.h"

namespace engine {
class Random;
class Runtime;
class SceneObject;
struct Template;
template <class T>
class Binder;
}  // namespace engine

// The highway's traffic: one car per template, created when the vehicle is
// spawned, scattered over the lanes ahead of it and brought ahead again
// whenever it falls behind or strays too far. Cars are moved, never created
// or destroyed after Initializing.
class TrafficPooling : public engine::Component {
    ENGINE_COMPONENT(TrafficPooling, engine::Component)
public:
    enum class DayType : std::int32_t { day, night };

    static void bind(engine::Binder<TrafficPooling>& b);

    static TrafficPooling* Instance(engine::Runtime& runtime);
    // Moves a traffic car further ahead, on a random lane of the pool
    // initialised last; no pool instance is needed.
    static void RePositionObjects(engine::Runtime& runtime, engine::SceneObject& go);
    // Class-wide: the number of pooled cars the per-frame step walks, and the
    // lane positions of the pool initialised last.
    static std::int32_t poolableCount(engine::Runtime& runtime);
    static const std::vector<float>& poss(engine::Runtime& runtime);

    DayType _dayType = DayType::day;
    engine::Ref<engine::SceneObject> player;
    std::vector<const engine::Template*> trafficCars;
    std::vector<engine::Ref<engine::SceneObject>> trafficCarsSpawnLines;
    std::shared_ptr<std::vector<float>> pos;
    float distance = 10.0f;
    std::vector<engine::Ref<engine::SceneObject>> pooledObjects;

    void Initializing();
    void AnimateObjects();

    void update() override;

private:
    // Whether the cars outnumber the room the lanes have within reach; see
    // the placement in the source.
    bool crowded() const noexcept;
    // Where a car goes, and whether a crowded pool leaves it there out of reach to wait.
    struct Placement {
        engine::Vec3 at;
        bool out_of_reach = false;
    };
    // Where a car goes next, at least 75 and less than `farthest` ahead of
    // the vehicle: its first draw, or, spreading a crowded pool, its spread
    // spot, marked as taken.
    Placement next_spot(engine::Random& random, const engine::Vec3& vehicle, float y, std::int32_t farthest,
                        bool spread);
    // A spot drawn for a car of a crowded pool, on the lane at that place of
    // `pos`, ranked from the best.
    struct Spot {
        enum Rank { within_and_clear, out_and_clear, out_among_others, within_among_others, none };
        engine::Vec3 at;
        std::size_t lane;
        Rank rank;
    };
    // Of a few draws less than `farthest` ahead of the vehicle, the first of the best rank.
    Spot spread_spot(engine::Random& random, const engine::Vec3& vehicle, float y, std::int32_t farthest) const;
    // For a car waiting out of reach: the first of a few draws that lands
    // within reach and clear, marked as taken; none if no draw does.
    std::optional<engine::Vec3> room_spot(engine::Random& random, const engine::Vec3& vehicle, float y);
    // Whether some spot of the lane at that place of `pos` within reach is clear.
    bool has_room(std::size_t lane, const engine::Vec3& vehicle) const;
    // Marks the spot `at` on the lane at that place of `pos` as taken.
    void take(std::size_t lane, const engine::Vec3& at, const engine::Vec3& vehicle);
    // Whether car i of a crowded pool, now at `at`, waits out of reach for room within it.
    bool waits(std::size_t i, const engine::Vec3& vehicle, const engine::Vec3& at) const noexcept;
    // Marks the cars that stay where they are, noting where every car is.
    void mark_staying(const engine::Vec3& vehicle);

    LaneOccupancy occupancy_;
    // Of a crowded pool: the cars it left out of reach, and in the frame, the
    // lanes (in the order of `pos`) with room within reach for a draw.
    std::vector<bool> waiting_;
    // Of a crowded pool, in the frame: where each car was when the staying were marked.
    std::vector<engine::Vec3> positions_;
    std::vector<bool> room_;
    std::size_t lanes_with_room_ = 0;
};

constexpr std::array<std::string_view, 2> enum_names(TrafficPooling::DayType) { return {"day", "night"}; }
