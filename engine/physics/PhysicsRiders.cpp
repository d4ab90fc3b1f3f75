// Triggers riding on bodies. They stay out of the broadphase, which would
// file each of them as often as its body; their pairs are found here among
// the bodies of the grid and the static
// solids once the broadphase has run, then solved by Bullet's own
// algorithms into manifolds of its dispatcher, where the contacts of the
// step are read from like any other.
#include <algorithm>

#include "engine/physics/BulletWorld.h"

namespace engine {

namespace {

// A pair lives while the boxes overlap grown by this, longer than Bullet
// keeps a contact point of shapes moving apart.
constexpr float pair_reach = 0.1f;

int broadphase_id(const btCollisionObject& object) { return object.getBroadphaseHandle()->m_uniqueId; }


}  // namespace

void SteppedWorld::performDiscreteCollisionDetection() {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    impl_.find_rider_pairs();
}

void PhysicsWorld::Impl::add_rider(std::uint32_t slot) {
    ColliderRecord& c = colliders[slot];
    // The id the broadphase would have given it, so that every other proxy
    // keeps the id, and every pair the order, it has always had.
    c.rider_id = broadphase.take_id();
    riders.insert(std::upper_bound(riders.begin(), riders.end(), slot,
                                   [this](std::uint32_t x, std::uint32_t y) {
                                       return colliders[x].sequence < colliders[y].sequence;
                                   }),
                  slot);
    file_rider(c, slot);
    const std::size_t room = 4 * riders.size();
    if (rider_pairs.capacity() < room) {
        rider_pairs.reserve(2 * room);
        next_rider_pairs.reserve(2 * room);
        query_riders.reserve(2 * room);
    }
    make_room_for_partners();
}

void PhysicsWorld::Impl::make_room_for_partners() {
    // A rider meets at most every body and every static collider.
    const std::size_t room = bodies.size() + colliders.size();
    if (!riders.empty() && rider_partners.capacity() < room) rider_partners.reserve(2 * room);
}

void PhysicsWorld::Impl::remove_rider(std::uint32_t slot) {
    std::erase_if(rider_pairs, [&](RiderPair& pair) {
        if (pair.rider != slot) return false;
        release(pair);
        return true;
    });
    std::erase(riders, slot);
    rider_grid.remove(slot);
}

void PhysicsWorld::Impl::file_rider(const ColliderRecord& c, std::uint32_t slot) {
    btVector3 low;
    btVector3 high;
    c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), low, high);
    rider_grid.file(slot, low, high);
}

void PhysicsWorld::Impl::forget_rider_pairs_with(const btCollisionObject& other) {
    if (rider_pairs.empty()) return;
    std::erase_if(rider_pairs, [&](RiderPair& pair) {
        if (pair.other != &other) return false;
        release(pair);
        return true;
    });
}

void PhysicsWorld::Impl::forget_rider_pairs() {
    for (RiderPair& pair : rider_pairs) release(pair);
    rider_pairs.clear();
}

void PhysicsWorld::Impl::release(RiderPair& pair) {
    if (pair.algorithm == nullptr) return;
    pair.algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(pair.algorithm);
    pair.algorithm = nullptr;
}

void PhysicsWorld::Impl::find_rider_pairs() {
    // The broadphase's boxes stand as they will until the next step.
    for (const auto slot : body_order) file_in_grid(bodies[slot]);
    if (riders.empty()) return;

    next_rider_pairs.clear();
    std::size_t old = 0;
    for (const auto slot : riders) {
        const btCollisionObject& rider = *colliders[slot].object;
        const btVector3 reach(pair_reach, pair_reach, pair_reach);
        const btVector3 low = rider_grid.low(slot) - reach;
        const btVector3 high = rider_grid.high(slot) + reach;

        rider_partners.clear();
        auto consider = [&](const btCollisionObject& other) {
            const btBroadphaseProxy& box = *other.getBroadphaseHandle();
            if (TestAabbAgainstAabb2(low, high, box.m_aabbMin, box.m_aabbMax) && should_pair(rider, other))
                rider_partners.push_back(&other);
        };
        ray_candidates.clear();
        if (body_grid.gather(low, high, ray_candidates)) {
            for (const auto body : ray_candidates)
                if (TestAabbAgainstAabb2(low, high, body_grid.low(body), body_grid.high(body)))
                    consider(*bodies[body].rigid);
        } else {
            for (const auto body : body_order) consider(*bodies[body].rigid);
        }
        GroundColliders statics(consider);
        ground.collideTV(ground.m_root, btDbvtVolume::FromMM(low, high), statics);
        std::sort(rider_partners.begin(), rider_partners.end(),
                  [](const btCollisionObject* x, const btCollisionObject* y) {
                      return broadphase_id(*x) < broadphase_id(*y);
                  });

        // Both lists are in the order of the partners' ids.
        for (const btCollisionObject* partner : rider_partners) {
            const int id = broadphase_id(*partner);
            while (old < rider_pairs.size() && rider_pairs[old].rider == slot && rider_pairs[old].other_id < id)
                release(rider_pairs[old++]);
            if (old < rider_pairs.size() && rider_pairs[old].rider == slot && rider_pairs[old].other_id == id) {
                next_rider_pairs.push_back(rider_pairs[old++]);
                continue;
            }
            RiderPair& pair = next_rider_pairs.emplace_back();
            pair.rider = slot;
            pair.other_id = id;
            pair.other = partner;
            pair.rider_first = colliders[slot].rider_id < id;
        }
        while (old < rider_pairs.size() && rider_pairs[old].rider == slot) release(rider_pairs[old++]);
    }
    std::swap(rider_pairs, next_rider_pairs);

    // As Bullet's dispatcher meets a pair of its broadphase: the object of
    // the lower id first, the algorithm found once and kept with its manifold.
    const btDispatcherInfo& info = world.getDispatchInfo();
    for (RiderPair& pair : rider_pairs) {
        const btCollisionObject& rider = *colliders[pair.rider].object;
        const btCollisionObject& first = pair.rider_first ? rider : *pair.other;
        const btCollisionObject& second = pair.rider_first ? *pair.other : rider;
        if (!dispatcher.needsCollision(&first, &second)) continue;
        const btCollisionObjectWrapper first_wrap(nullptr, first.getCollisionShape(), &first, first.getWorldTransform(),
                                                  -1, -1);
        const btCollisionObjectWrapper second_wrap(nullptr, second.getCollisionShape(), &second,
                                                   second.getWorldTransform(), -1, -1);
        if (pair.algorithm == nullptr)
            pair.algorithm = dispatcher.findAlgorithm(&first_wrap, &second_wrap, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (pair.algorithm == nullptr) continue;
        btManifoldResult result(&first_wrap, &second_wrap);
        pair.algorithm->processCollision(&first_wrap, &second_wrap, info, &result);
    }
}

}  // namespace engine
