#include "vehicle/gameplay/TrafficPooling.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Template.h"
#include "engine/binding/Binder.h"
#include "engine/content/Prototype.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/RigidBody.h"
#include "engine/runtime/Remembered.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/Highway.h"
#include "vehicle/gameplay/RequiredComponent.h"
#include "vehicle/gameplay/TrafficCarController.h"

namespace {

struct ClassState {
    std::int32_t poolableCount = 5;
    // Begins as an empty list, not a null pointer, so it can be dereferenced before any pool has
    // been initialised.
    std::shared_ptr<std::vector<float>> poss = std::make_shared<std::vector<float>>();
};

ClassState& class_state(engine::Runtime& runtime) { return runtime.class_state<ClassState>(); }

// Only forward travel is left free: the pool keeps cars in their lanes and upright.
constexpr engine::Constraints lane_constraints =
    engine::Constraints::freeze_position_x | engine::Constraints::freeze_position_y |
    engine::Constraints::freeze_rotation_x | engine::Constraints::freeze_rotation_y |
    engine::Constraints::freeze_rotation_z;

// Replaces the body's whole set of constraints, which matters after a crash, when the car's
// controller has cleared them.
void hold_in_lane(const engine::SceneObject& car) {
    component_of<engine::RigidBody>(car).set_constraints(lane_constraints);
}

// Placements go 75 to 499 ahead (75 to 349 at first), and a car that lands
// farther than the pool's distance from the vehicle goes again next frame.
// So a pool whose cars outnumber the room its lanes have within that reach
// would pile them up on one another, and the cost of the pile grows with
// its square. Such a crowded pool spreads them instead: a car still goes to
// a random lane and a random whole distance in the same ranges, but of a
// few such draws it takes the first that lands within reach and clear of
// the other cars of that lane, failing that one out of reach, clear if it
// can, and only failing both the first draw. A car left out of reach waits
// there, instead of being flung to another spot out of reach every frame
// (a teleport for the physics for every car the lanes had no room for):
// while some lane has room within reach, it draws again each frame and
// moves only to such room. A pool with room for its cars, as the game's
// scenes have, places each car at its first draw.
constexpr std::int32_t nearest_ahead = 75;
constexpr std::int32_t farthest_at_first = 350;
constexpr std::int32_t farthest_ahead = 500;
constexpr float room_per_car = 20.0f;  // the longest car and the ten metres a car looks ahead
constexpr int spread_draws = 8;

}  // namespace

void TrafficPooling::bind(engine::Binder<TrafficPooling>& b) {
    b.purpose("The highway's traffic: one car per template, brought ahead on the lanes as it falls behind");
    b.field("_dayType", &TrafficPooling::_dayType,
            "day or night: whether the traffic cars drive with their night lights");
    b.field("player", &TrafficPooling::player, "the vehicle the traffic is laid out ahead of");
    b.field("trafficCars", &TrafficPooling::trafficCars, "the templates of the traffic cars, one car each");
    b.field("trafficCarsSpawnLines", &TrafficPooling::trafficCarsSpawnLines,
            "the lane markers whose x a car is put on");
    b.field("distance", &TrafficPooling::distance, "metres from the vehicle beyond which a car is brought ahead again");
}

TrafficPooling* TrafficPooling::Instance(engine::Runtime& runtime) {
    return engine::Remembered<TrafficPooling>::get(runtime);
}

std::int32_t TrafficPooling::poolableCount(engine::Runtime& runtime) { return class_state(runtime).poolableCount; }

// The reference points into the current shared list. Initializing swaps in another list, so do not
// hold the reference across that call.
const std::vector<float>& TrafficPooling::poss(engine::Runtime& runtime) { return *class_state(runtime).poss; }

void TrafficPooling::Initializing() {
    engine::Runtime& rt = runtime();
    ClassState& shared = class_state(rt);
    engine::Random& random = rt.random();
    shared.poolableCount = static_cast<std::int32_t>(trafficCars.size());
    pos = std::make_shared<std::vector<float>>();
    pos->reserve(trafficCarsSpawnLines.size());
    for (const auto& line : trafficCarsSpawnLines) pos->push_back(line->transform().position().x);
    shared.poss = pos;
    pooledObjects.reserve(trafficCars.size());
    waiting_.resize(pooledObjects.size() + trafficCars.size(), false);
    positions_.resize(waiting_.size());
    room_.assign(pos->size(), false);
    occupancy_.size(*pos, static_cast<float>(farthest_ahead) + highway::recycle_behind, room_per_car);
    const bool spread = crowded();
    const engine::Vec3 vehicle = player->transform().position();
    if (spread) mark_staying(vehicle);
    for (const engine::Template* source : trafficCars) {
        if (source == nullptr) throw engine::MissingReference(describe() + ": an entry of trafficCars is empty");
        const auto& stored = source->prototype->objects().front();
        engine::SceneObject& car = rt.instantiate(*source, stored.position, stored.rotation, &object());
        engine::Transform& placed = car.transform();
        placed.set_local_position({0.0f, placed.local_position().y, 0.0f});
        component_of<TrafficCarController>(car).nightMode = _dayType == DayType::night;
        const Placement placement = next_spot(random, vehicle, placed.position().y, farthest_at_first, spread);
        waiting_[pooledObjects.size()] = placement.out_of_reach;
        pooledObjects.emplace_back(car);
        placed.set_position(placement.at);
        hold_in_lane(car);
    }
}

void TrafficPooling::AnimateObjects() {
    engine::Runtime& rt = runtime();
    engine::Random& random = rt.random();
    const engine::Vec3 vehicle = player->transform().position();
    const auto count = static_cast<std::size_t>(class_state(rt).poolableCount);
    const bool spread = crowded();
    if (spread) {
        mark_staying(vehicle);
        lanes_with_room_ = 0;
        for (std::size_t lane = 0; lane < room_.size(); ++lane) {
            room_[lane] = has_room(lane, vehicle);
            lanes_with_room_ += room_[lane] ? 1 : 0;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        // A car destroyed by something else leaves its place empty; the others go on.
        engine::SceneObject* car = pooledObjects.at(i).get();
        if (car == nullptr) continue;
        engine::Transform& at = car->transform();
        // Placing a car moves no other, so where the marking found each car still holds.
        const engine::Vec3 now = spread ? positions_[i] : at.position();
        if (!highway::is_due(vehicle, now, distance)) {
            waiting_[i] = false;
            continue;
        }
        Placement placement;
        if (spread && waits(i, vehicle, now)) {
            const std::optional<engine::Vec3> room = room_spot(random, vehicle, now.y);
            if (!room) continue;
            placement = {*room, false};
        } else {
            placement = next_spot(random, vehicle, now.y, farthest_ahead, spread);
        }
        waiting_[i] = placement.out_of_reach;
        at.set_position(placement.at);
        at.set_rotation(engine::Quat::identity());
        hold_in_lane(*car);
    }
}

bool TrafficPooling::waits(std::size_t i, const engine::Vec3& vehicle, const engine::Vec3& at) const noexcept {
    // One the vehicle has somehow left behind, or one that drove or was
    // thrown beyond the farthest placement, is placed again as any other.
    const float ahead = at.z - vehicle.z;
    return waiting_[i] && ahead >= -highway::recycle_behind && ahead < static_cast<float>(farthest_ahead);
}

bool TrafficPooling::crowded() const noexcept {
    const auto nearest = static_cast<float>(nearest_ahead);
    const float stretch = std::clamp(distance, nearest, static_cast<float>(farthest_ahead)) - nearest;
    const auto lanes = static_cast<float>(pos->size());
    return stretch > 0.0f && lanes * stretch < static_cast<float>(trafficCars.size()) * room_per_car;
}

void TrafficPooling::mark_staying(const engine::Vec3& vehicle) {
    occupancy_.clear(vehicle.z - highway::recycle_behind);
    for (std::size_t i = 0; i < pooledObjects.size(); ++i) {
        const engine::SceneObject* car = pooledObjects[i].get();
        if (car == nullptr) continue;
        const engine::Vec3 at = car->transform().position();
        positions_[i] = at;
        if (!highway::is_due(vehicle, at, distance) || waits(i, vehicle, at)) occupancy_.add(at.x, at.z);
    }
}

bool TrafficPooling::has_room(std::size_t lane, const engine::Vec3& vehicle) const {
    // The lane's stretch within reach, as if the car stood as high as the vehicle.
    const float across = (*pos)[lane] - vehicle.x;
    const float reach = std::sqrt(std::max(0.0f, distance * distance - across * across));
    const float farthest = std::min(reach, static_cast<float>(farthest_ahead - 1));
    const auto nearest = static_cast<float>(nearest_ahead);
    return farthest >= nearest && occupancy_.has_room((*pos)[lane], vehicle.z + nearest, vehicle.z + farthest);
}

void TrafficPooling::take(std::size_t lane, const engine::Vec3& at, const engine::Vec3& vehicle) {
    occupancy_.add(at.x, at.z);
    if (!room_[lane] || has_room(lane, vehicle)) return;
    room_[lane] = false;
    --lanes_with_room_;
}

TrafficPooling::Placement TrafficPooling::next_spot(engine::Random& random, const engine::Vec3& vehicle, float y,
                                                    std::int32_t farthest, bool spread) {
    if (spread) {
        const Spot spot = spread_spot(random, vehicle, y, farthest);
        take(spot.lane, spot.at, vehicle);
        return {spot.at, spot.rank == Spot::out_and_clear || spot.rank == Spot::out_among_others};
    }
    const float lane = highway::random_lane(random, *pos);
    return {{lane, y, highway::random_ahead(random, vehicle.z, nearest_ahead, farthest)}, false};
}

TrafficPooling::Spot TrafficPooling::spread_spot(engine::Random& random, const engine::Vec3& vehicle, float y,
                                                 std::int32_t farthest) const {
    Spot best{{}, 0, Spot::none};
    for (int draw = 0; draw < spread_draws; ++draw) {
        const std::size_t lane = highway::random_lane_index(random, pos->size());
        const engine::Vec3 spot{(*pos)[lane], y, highway::random_ahead(random, vehicle.z, nearest_ahead, farthest)};
        const bool within = !highway::is_due(vehicle, spot, distance);
        const bool clear = occupancy_.is_free(spot.x, spot.z);
        if (within && clear) return {spot, lane, Spot::within_and_clear};
        const Spot::Rank rank = within ? Spot::within_among_others : clear ? Spot::out_and_clear : Spot::out_among_others;
        if (rank < best.rank) best = {spot, lane, rank};
    }
    return best;
}

std::optional<engine::Vec3> TrafficPooling::room_spot(engine::Random& random, const engine::Vec3& vehicle, float y) {
    if (lanes_with_room_ == 0) return std::nullopt;
    for (int draw = 0; draw < spread_draws; ++draw) {
        const std::size_t lane = highway::random_lane_index(random, pos->size());
        // On a lane with no room within reach no distance can do: the draw has failed already.
        if (!room_[lane]) continue;
        const engine::Vec3 spot{(*pos)[lane], y,
                                highway::random_ahead(random, vehicle.z, nearest_ahead, farthest_ahead)};
        if (highway::is_due(vehicle, spot, distance) || !occupancy_.is_free(spot.x, spot.z)) continue;
        take(lane, spot, vehicle);
        return spot;
    }
    return std::nullopt;
}

void TrafficPooling::RePositionObjects(engine::Runtime& runtime, engine::SceneObject& go) {
    const std::vector<float>& lanes = *class_state(runtime).poss;
    engine::Random& random = runtime.random();
    engine::Transform& at = go.transform();
    at.set_rotation(engine::Quat::identity());
    const float lane = highway::random_lane(random, lanes);
    const engine::Vec3 now = at.position();
    // The new place is measured from the car's own z, not the player's as in AnimateObjects, so no
    // pool or player is needed. The height stays as it was.
    at.set_position({lane, now.y, highway::random_ahead(random, now.z, 50, 500)});
}

void TrafficPooling::update() { AnimateObjects(); }
