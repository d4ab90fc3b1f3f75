/*
 * Chooses a highway lane for the autopilot at the physics step and hands it over as a point and a
 * direction through keep_lane. The first step that passes the checks adopts the lane nearest the
 * vehicle. Later steps wait out the hold, take one reading of three lanes from Look and compare
 * the neighbours with the present lane. The choice lives in lane_, which means something only
 * while has_lane_ is set.
 */
#include "vehicle/gameplay/AutopilotLaneChanger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/CoinsPooling.h"
#include "vehicle/gameplay/SceneVehicleSpawner.h"
#include "vehicle/gameplay/TrafficPooling.h"
#include "vehicle/gameplay/VehicleAutopilot.h"

namespace {

// The largest float loses each std::min against a real distance, so it stays in place only where
// nothing was found, and it compares as more room than a real gap.
constexpr float freeLane = std::numeric_limits<float>::max();

}  // namespace

void AutopilotLaneChanger::bind(engine::Binder<AutopilotLaneChanger>& b) {
    b.purpose("The autopilot's lane choice on the highway: leaves a blocked lane, moves over for coins");
    b.field("changeDistance", &AutopilotLaneChanger::changeDistance,
            "metres ahead within which a car on its lane makes it look for a freer lane");
    b.field("coinDistance", &AutopilotLaneChanger::coinDistance,
            "metres ahead within which a coin on a clear neighbouring lane draws it over");
    b.field("laneHalfWidth", &AutopilotLaneChanger::laneHalfWidth,
            "metres either side of a lane's line that count as on that lane");
    b.field("clearBehind", &AutopilotLaneChanger::clearBehind,
            "metres a lane must be free behind the vehicle before it moves into it");
    b.field("holdSeconds", &AutopilotLaneChanger::holdSeconds, "seconds each new lane is kept before another change");
    // The lane is chosen before the autopilot steers for it in the same step.
    b.execution_order(-20);
}

void AutopilotLaneChanger::awake() { autopilot_ = object().get_component<VehicleAutopilot>(); }

AutopilotLaneChanger::Sight AutopilotLaneChanger::Look(const std::vector<float>& lanes, float z) const {
    Sight sight{};
    sight.room.fill(freeLane);
    sight.coin.fill(freeLane);
    std::array<float, 3> lines{};
    for (std::size_t side = 0; side < 3; ++side) {
        const std::size_t lane = lane_ + side - 1;  // wraps below zero too
        // With lane_ at 0, side 0 gives the largest size_t, which fails this test just as an index
        // past the last lane does. Both road edges are covered without a signed index.
        sight.on[side] = lane < lanes.size();
        if (sight.on[side]) lines[side] = lanes[lane];
    }
    // The three lanes are tested separately, so a car between two lines can count on both: with
    // lines at 0 and 3.5, a car at 1.75 is within 1.9 of each.
    auto nearest = [&](std::array<float, 3>& found, const engine::Vec3& at, float ahead) {
        for (std::size_t side = 0; side < 3; ++side)
            if (sight.on[side] && std::abs(at.x - lines[side]) <= laneHalfWidth)
                found[side] = std::min(found[side], ahead);
    };
    // The pool is used unchecked because fixed_update returns before calling Look when there is
    // none.
    for (const auto& car : TrafficPooling::Instance(runtime())->pooledObjects) {
        // A car destroyed by something else has left the road.
        if (!car) continue;
        const engine::Vec3 at = car->transform().position();
        const float ahead = at.z - z;
        // Cars slightly behind count too, with a negative distance: one 5 behind gives -5, and
        // fixed_update then refuses that neighbouring lane.
        if (ahead > -clearBehind) nearest(sight.room, at, ahead);
    }
    const CoinsPooling* coins = CoinsPooling::Instance(runtime());
    // Without a coin pool the coin distances stay at freeLane, so no lane offers a reward and only
    // traffic decides.
    if (coins == nullptr) return sight;
    for (const auto& coin : coins->pooledObjects) {
        if (!coin || !coin->active_self()) continue;
        const engine::Vec3 at = coin->transform().position();
        const float ahead = at.z - z;
        if (ahead > 0.0f && ahead < coinDistance) nearest(sight.coin, at, ahead);
    }
    return sight;
}

void AutopilotLaneChanger::fixed_update() {
    const SceneVehicleSpawner* spawner = SceneVehicleSpawner::Instance(runtime());
    const TrafficPooling* traffic = TrafficPooling::Instance(runtime());
    if (!runtime().autopilot() || spawner == nullptr ||
        spawner->_gameType != SceneVehicleSpawner::GameType::highwayMode || traffic == nullptr || !traffic->pos ||
        traffic->pos->empty() || !autopilot_) {
        // Forgetting the lane makes the next active step start from wherever the vehicle is then,
        // not from a lane it may have left meanwhile.
        has_lane_ = false;
        return;
    }
    const std::vector<float>& lanes = *traffic->pos;
    const engine::Vec3 at = transform().position();
    if (!has_lane_) {
        for (std::size_t i = 0; i < lanes.size(); ++i)
            if (std::abs(lanes[i] - at.x) < std::abs(lanes[lane_] - at.x)) lane_ = i;
        has_lane_ = true;
        autopilot_->keep_lane({lanes[lane_], at.y, at.z}, engine::Vec3::forward());
    }
    const double now = runtime().time().fixed_time();
    if (now < held_until_) return;

    const Sight sight = Look(lanes, at.z);
    const float room = sight.room[1];
    const float coin = sight.coin[1];
    std::size_t best = lane_;
    float bestRoom = room;
    // Side 1 is the vehicle's own lane and serves as the baseline, so only left and right are
    // tried, left first.
    for (const std::size_t side : {0u, 2u}) {
        if (!sight.on[side]) continue;
        const std::size_t next = lane_ + side - 1;
        const float nextRoom = sight.room[side];
        if (nextRoom < clearBehind) continue;  // a car beside or just ahead
        // Raising bestRoom lets the roomier neighbour win: with 40 in its own lane, 60 left and 90
        // right, left is taken first and then replaced by right.
        const bool blocked = room < changeDistance && nextRoom > bestRoom;
        const float nextCoin = sight.coin[side];
        // The coin must be nearer than one in the present lane, with traffic well beyond it: a
        // coin at 50 needs more than 130 of room at the default changeDistance. Needing room >=
        // changeDistance keeps this case and the blocked one apart.
        const bool reward = room >= changeDistance && nextCoin < coin && nextRoom > nextCoin + changeDistance;
        // A reward counts only while no lane is chosen, so with suitable coins on both sides the
        // left lane wins.
        if (blocked || (reward && best == lane_)) {
            best = next;
            bestRoom = nextRoom;
        }
    }
    if (best == lane_) return;
    lane_ = best;
    held_until_ = now + holdSeconds;
    autopilot_->keep_lane({lanes[lane_], at.y, at.z}, engine::Vec3::forward());
}
