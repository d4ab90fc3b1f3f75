/*
 * Builds one coin per entry of coins and reuses those objects instead of creating more.
 * Initializing makes them as children of this object and scatters them over the lanes; update then
 * runs AnimateObjects, which moves coins that highway::is_due picks out. Initializing has to come
 * before the first update, because pooledObjects is read at the same indices as coins and at()
 * throws when it is shorter.
 */
#include "vehicle/gameplay/CoinsPooling.h"

#include "engine/assets/Template.h"
#include "engine/binding/Binder.h"
#include "engine/content/Prototype.h"
#include "engine/core/MissingReference.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Remembered.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/Highway.h"

namespace {

// Both bounds serve the first layout and later moves, so a returning coin is spread over the same
// stretch as a new one.
constexpr std::int32_t nearest_ahead = 100;
constexpr std::int32_t farthest_ahead = 5000;

}  // namespace

void CoinsPooling::bind(engine::Binder<CoinsPooling>& b) {
    b.purpose("A fixed set of coins brought ahead of the vehicle on the lanes as they fall behind");
    b.field("player", &CoinsPooling::player, "the vehicle the coins are laid out ahead of");
    b.field("coins", &CoinsPooling::coins, "the coin templates the pool is made of");
    b.field("trafficCarsSpawnLines", &CoinsPooling::trafficCarsSpawnLines, "the lane markers whose x a coin is put on");
    b.field("distance", &CoinsPooling::distance, "metres from the vehicle beyond which a coin is brought ahead again");
}

CoinsPooling* CoinsPooling::Instance(engine::Runtime& runtime) {
    return engine::Remembered<CoinsPooling>::get(runtime);
}

void CoinsPooling::Initializing() {
    engine::Runtime& rt = runtime();
    pooledObjects.reserve(coins.size());
    for (const engine::Template* source : coins) {
        // An empty entry stops the set-up with an error naming this component; coins made from
        // earlier entries exist by then.
        if (source == nullptr) throw engine::MissingReference(describe() + ": an entry of coins is empty");
        const auto& stored = source->prototype->objects().front();
        engine::SceneObject& coin = rt.instantiate(*source, stored.position, stored.rotation, &object());
        engine::Transform& at = coin.transform();
        // Resetting the local position brings the coin to this object's origin, so the y kept
        // below is the pool's height, not the template's.
        at.set_local_position({0.0f, 0.0f, 0.0f});
        const float x = highway::random_lane(rt.random(), trafficCarsSpawnLines);
        const float z =
            highway::random_ahead(rt.random(), player->transform().position().z, nearest_ahead, farthest_ahead);
        at.set_position({x, at.position().y, z});
        pooledObjects.emplace_back(coin);
    }
}

void CoinsPooling::AnimateObjects() {
    engine::Random& random = runtime().random();
    // The vehicle's position is read once, so the whole pass measures from the same point.
    const engine::Vec3 vehicle = player->transform().position();
    for (std::size_t i = 0; i < coins.size(); ++i) {
        // A coin destroyed by something else leaves its place empty; the others go on.
        engine::SceneObject* coin = pooledObjects.at(i).get();
        if (coin == nullptr) continue;
        engine::Transform& at = coin->transform();
        if (!highway::is_due(vehicle, at.position(), distance)) continue;
        const float x = highway::random_lane(random, trafficCarsSpawnLines);
        at.set_position({x, at.position().y, highway::random_ahead(random, vehicle.z, nearest_ahead, farthest_ahead)});
        // A coin that was switched off is still visited by this loop, and becomes active again
        // only once it is moved ahead.
        coin->set_active(true);
    }
}

void CoinsPooling::update() { AnimateObjects(); }
