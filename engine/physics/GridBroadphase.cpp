/*
 * Keeps track of which proxies' boxes overlap and answers ray and box queries over them. Creating
 * a proxy or setting its box only updates the record, the grid and the lists of moved and changed
 * slots. The pairs wait for calculateOverlappingPairs, which reads those lists, brings the
 * candidates and then the pairs up to date, and empties them. A proxy's slot ties all this
 * together, being its index in the records and its key in the grid and every list.
 */
#include "engine/physics/GridBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

#include "engine/memory/RecyclingHeap.h"

namespace engine {

namespace {

// Bullet asks its heap for an alignment's slack and a pointer more than a
// proxy's size.
constexpr std::size_t bullet_slack = sizeof(void*) + 15;

// Bounds are inclusive: a box that just touches the edge of its filed box still counts as inside
// and is not filed again.
bool inside(const btVector3& min, const btVector3& max, const btVector3& outer_min, const btVector3& outer_max) {
    return outer_min.x() <= min.x() && outer_min.y() <= min.y() && outer_min.z() <= min.z() &&
           max.x() <= outer_max.x() && max.y() <= outer_max.y() && max.z() <= outer_max.z();
}

}  // namespace

GridBroadphase::GridBroadphase() = default;

GridBroadphase::~GridBroadphase() = default;

void GridBroadphase::reserve(std::size_t more) {
    recycling_reserve(sizeof(Proxy) + bullet_slack, more);
    make_room(live_.size() + more);
}

// Each slot stands at most once in a list, so capacity for the number of proxies is enough for any
// of them.
void GridBroadphase::make_room(std::size_t proxies) {
    proxies_.reserve(proxies);
    free_slots_.reserve(proxies);
    live_.reserve(proxies);
    moved_.reserve(proxies);
    changed_.reserve(proxies);
    found_.reserve(proxies);
    grid_.reserve(proxies);
}

void GridBroadphase::mark_changed(Proxy& proxy) {
    if (proxy.changed) return;
    proxy.changed = true;
    changed_.push_back(proxy.slot);
}

// Per axis, only the side the proxy is heading for is stretched. A box from 0 to 1 that last moved
// by 0.2 has a reach of 0.8 and is filed from -0.1 to 1.9; a move of -1 asks for -4, is held to
// -2, and gives -2.1 to 1.1.
void GridBroadphase::file(Proxy& proxy, const btVector3& reach) {
    const btVector3 room(margin, margin, margin);
    btVector3 low = proxy.m_aabbMin - room;
    btVector3 high = proxy.m_aabbMax + room;
    for (int axis = 0; axis < 3; ++axis) {
        const float ahead = std::clamp(reach[axis], -farthest_reach, farthest_reach);
        if (ahead < 0.0f)
            low[axis] += ahead;
        else
            high[axis] += ahead;
    }
    grid_.file(proxy.slot, low, high);
    // The grid takes the new box every time, but the slot is listed once however often it is filed
    // between two pair searches.
    if (proxy.moved) return;
    proxy.moved = true;
    moved_.push_back(proxy.slot);
}

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& min, const btVector3& max, int,
                                               void* client, int group, int mask, btDispatcher*) {
    // A proxy comes from Bullet's heap, which keeps the blocks of proxies
    // gone for those to come.
    auto made = std::make_unique<Proxy>();
    if (free_slots_.empty()) {
        made->slot = static_cast<std::uint32_t>(proxies_.size());
        proxies_.emplace_back();
    } else {
        made->slot = free_slots_.back();
        free_slots_.pop_back();
    }
    // The record lives on the heap, so this reference and the handle given to Bullet stay good
    // when proxies_ grows.
    Proxy& proxy = *made;
    proxies_[proxy.slot] = std::move(made);
    proxy.m_clientObject = client;
    proxy.m_collisionFilterGroup = group;
    proxy.m_collisionFilterMask = mask;
    proxy.m_uniqueId = take_id();
    proxy.m_aabbMin = min;
    proxy.m_aabbMax = max;
    // Ids only grow: the list stays in the order proxies were made.
    live_.push_back(proxy.slot);
    // Lists that may come to hold every proxy grow with them, so that a
    // step never grows one.
    if (moved_.capacity() < proxies_.size()) make_room(2 * proxies_.size());
    mark_changed(proxy);
    // No move is known yet, so the filed box gets the margin alone.
    file(proxy, btVector3(0, 0, 0));
    return &proxy;
}

// Both pair caches hold plain pointers to the proxy, so its pairs must leave them before the
// record is freed.
void GridBroadphase::destroyProxy(btBroadphaseProxy* handle, btDispatcher* dispatcher) {
    Proxy& proxy = proxy_of(handle);
    pairs_.removeOverlappingPairsContainingProxy(&proxy, dispatcher);
    candidates_.removeOverlappingPairsContainingProxy(&proxy, nullptr);
    grid_.remove(proxy.slot);
    // A slot left in either list would lead the next pair search to an empty record.
    if (proxy.moved) std::erase(moved_, proxy.slot);
    if (proxy.changed) std::erase(changed_, proxy.slot);
    // Slots are reused, so live_ is sorted by id and not by slot: with slots 0, 1, 2, destroying 1
    // and making another leaves 0, 2, 1. The search reads ids through the records, so it must come
    // before the reset.
    const auto at = std::lower_bound(live_.begin(), live_.end(), proxy.m_uniqueId,
                                     [this](std::uint32_t slot, int id) { return proxies_[slot]->m_uniqueId < id; });
    live_.erase(at);
    free_slots_.push_back(proxy.slot);
    proxies_[proxy.slot].reset();
}

void GridBroadphase::setAabb(btBroadphaseProxy* handle, const btVector3& min, const btVector3& max, btDispatcher*) {
    Proxy& proxy = proxy_of(handle);
    // Measured from the low corner, and before the old box is overwritten.
    const btVector3 step = min - proxy.m_aabbMin;
    proxy.m_aabbMin = min;
    proxy.m_aabbMax = max;
    // Marked even if the filed box still holds the new one, since two proxies' own boxes can meet
    // or part without either being filed again.
    mark_changed(proxy);
    if (inside(min, max, grid_.low(proxy.slot), grid_.high(proxy.slot))) return;
    file(proxy, step * steps_ahead);
}

void GridBroadphase::getAabb(btBroadphaseProxy* handle, btVector3& min, btVector3& max) const {
    min = handle->m_aabbMin;
    max = handle->m_aabbMax;
}

// The result refers to a member list: the next gather, or making or destroying a proxy, may change
// it.
const std::vector<std::uint32_t>& GridBroadphase::gather(const btVector3& min, const btVector3& max) {
    found_.clear();
    if (!grid_.gather(min, max, found_)) return live_;
    return found_;
}

const std::vector<std::uint32_t>& GridBroadphase::gather_in_order(const btVector3& min, const btVector3& max) {
    const std::vector<std::uint32_t>& found = gather(min, max);
    // live_ is already in order, so only found_ needs sorting.
    if (&found == &found_) {
        std::sort(found_.begin(), found_.end(), [this](std::uint32_t x, std::uint32_t y) {
            return proxies_[x]->m_uniqueId < proxies_[y]->m_uniqueId;
        });
    }
    return found;
}

void GridBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                             const btVector3& grow_min, const btVector3& grow_max) {
    btVector3 low = from;
    btVector3 high = from;
    low.setMin(to);
    high.setMax(to);
    // Growing by the caster swaps its ends: a caster reaching from -0.2 to 0.6 about its origin
    // turns a box from 4 to 5 into 3.4 to 5.2. The callback must not query this broadphase or make
    // or destroy proxies, as the loop walks the member list itself.
    for (const std::uint32_t slot : gather_in_order(low + grow_min, high + grow_max)) {
        const Proxy& proxy = *proxies_[slot];
        // A shape cast sweeps the caster's box: each box grows by it instead.
        const btVector3 bounds[2] = {proxy.m_aabbMin - grow_max, proxy.m_aabbMax - grow_min};
        btScalar enter = 1.0f;
        if (btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, enter, 0.0f,
                       callback.m_lambda_max)) {
            callback.process(&proxy);
        }
    }
}

void GridBroadphase::aabbTest(const btVector3& min, const btVector3& max, btBroadphaseAabbCallback& callback) {
    for (const std::uint32_t slot : gather_in_order(min, max)) {
        const Proxy& proxy = *proxies_[slot];
        // Gathering goes by filed boxes, which are larger, so the proxy's own box decides.
        if (TestAabbAgainstAabb2(min, max, proxy.m_aabbMin, proxy.m_aabbMax)) callback.process(&proxy);
    }
}

void GridBroadphase::find_candidates(Proxy& proxy) {
    const btVector3& low = grid_.low(proxy.slot);
    const btVector3& high = grid_.high(proxy.slot);
    for (const std::uint32_t slot : gather(low, high)) {
        // A neighbour's filed box sits in the grid: one it misses is passed
        // over without reaching its record.
        if (slot == proxy.slot || !TestAabbAgainstAabb2(low, high, grid_.low(slot), grid_.high(slot))) continue;
        Proxy& other = *proxies_[slot];
        // A candidate of two moved proxies is met from the first searched.
        if (other.searched) continue;
        candidates_.addOverlappingPair(&proxy, &other);
    }
    // If slots 5 and 7 both moved, 5 adds the pair and 7 then skips 5. A neighbour that did not
    // move is never marked, so its pair is still found.
    proxy.searched = true;
}

void GridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Candidates pass the same filter as pairs, so that a pair is only
    // ever looked at once.
    candidates_.setOverlapFilterCallback(pairs_.getOverlapFilterCallback());
    // Candidates whose filed boxes have parted; the last takes the place of
    // one removed.
    btBroadphasePairArray& candidates = candidates_.getOverlappingPairArray();
    for (int i = 0; i < candidates.size();) {
        Proxy& a = proxy_of(candidates[i].m_pProxy0);
        Proxy& b = proxy_of(candidates[i].m_pProxy1);
        // Filed boxes change only through file, which marks the proxy moved, so a candidate of two
        // unmoved proxies cannot have parted.
        if ((a.moved || b.moved) &&
            !TestAabbAgainstAabb2(grid_.low(a.slot), grid_.high(a.slot), grid_.low(b.slot), grid_.high(b.slot))) {
            // The mark goes with the candidate, so its pair must be taken out first.
            if (candidates[i].m_internalTmpValue != 0) pairs_.removeOverlappingPair(&a, &b, dispatcher);
            candidates_.removeOverlappingPair(&a, &b, nullptr);
        } else {
            ++i;
        }
    }
    for (const std::uint32_t slot : moved_) find_candidates(*proxies_[slot]);

    for (int i = 0; i < candidates.size(); ++i) {
        btBroadphasePair& candidate = candidates[i];
        Proxy& a = proxy_of(candidate.m_pProxy0);
        Proxy& b = proxy_of(candidate.m_pProxy1);
        // A proxy is marked changed whenever it is filed, so candidates just found always get past
        // this check.
        if (!a.changed && !b.changed) continue;
        const bool overlap = TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax);
        // Only a difference between the boxes and the mark leads to work, so a lasting overlap
        // leaves its pair untouched.
        if (overlap == (candidate.m_internalTmpValue != 0)) continue;
        if (overlap)
            pairs_.addOverlappingPair(&a, &b);
        else
            pairs_.removeOverlappingPair(&a, &b, dispatcher);
        candidate.m_internalTmpValue = overlap ? 1 : 0;
    }

    // Flags are cleared last, since the steps above rely on them throughout.
    for (const std::uint32_t slot : moved_) {
        Proxy& proxy = *proxies_[slot];
        proxy.moved = false;
        proxy.searched = false;
    }
    moved_.clear();
    for (const std::uint32_t slot : changed_) proxies_[slot]->changed = false;
    changed_.clear();
}

void GridBroadphase::getBroadphaseAabb(btVector3& min, btVector3& max) const {
    min.setValue(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    max.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
}

}  // namespace engine
