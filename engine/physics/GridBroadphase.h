#pragma once

// Private to engine/physics: Bullet's broadphase for the physics world. Every
// proxy is filed by a box a little larger than its own (grown ahead along its
// last move) in a hashed grid, so a thing that moves is filed again in
// constant time, and only when it leaves that box; the proxies whose filed
// boxes overlap its own are then looked for among the few filed near it.
// Of those candidates, a pair goes to Bullet exactly while the two proxies'
// own boxes overlap, as they stand when the step looks for pairs. Queries
// meet proxies in the order they were made.

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/BoxGrid.h"

namespace engine {

class GridBroadphase final : public btBroadphaseInterface {
public:
    // Room around a proxy's box, and how many steps of its last move the
    // filed box reaches ahead (at most `farthest_reach` a side, so that a
    // teleport does not stretch it).
    static constexpr float margin = 0.1f;
    static constexpr float steps_ahead = 4.0f;
    static constexpr float farthest_reach = 2.0f;

    GridBroadphase();
    GridBroadphase(const GridBroadphase&) = delete;
    GridBroadphase& operator=(const GridBroadphase&) = delete;
    ~GridBroadphase() override;

    // Room in Bullet's heap for `more` proxies to come, so that making them
    // later asks malloc for nothing.
    void reserve(std::size_t more);
    // An id as a proxy made now would take, for something that stands in
    // for one outside the broadphase.
    int take_id() noexcept { return ++last_id_; }

    btBroadphaseProxy* createProxy(const btVector3& min, const btVector3& max, int shape_type, void* client,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& min, const btVector3& max,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& min, btVector3& max) const override;
    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& grow_min = btVector3(0, 0, 0),
                 const btVector3& grow_max = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& min, const btVector3& max, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }
    void getBroadphaseAabb(btVector3& min, btVector3& max) const override;
    void printStats() override {}

private:
    struct Proxy : btBroadphaseProxy {
        std::uint32_t slot = 0;  // the grid keeps the box it is filed by
        bool moved = false;     // filed anew since pairs were last looked for
        bool searched = false;  // its candidates looked for in this round
        bool changed = false;   // its box set since pairs were last looked for
    };

    static Proxy& proxy_of(btBroadphaseProxy* proxy) noexcept { return *static_cast<Proxy*>(proxy); }
    // Room in every list for this many proxies.
    void make_room(std::size_t proxies);
    void file(Proxy& proxy, const btVector3& reach);
    void mark_changed(Proxy& proxy);
    // The live proxies filed where the box reaches, in no particular order
    // (every live one when the box spans too many cells).
    const std::vector<std::uint32_t>& gather(const btVector3& min, const btVector3& max);
    // The same in the order the proxies were made.
    const std::vector<std::uint32_t>& gather_in_order(const btVector3& min, const btVector3& max);
    void find_candidates(Proxy& proxy);

    btHashedOverlappingPairCache pairs_;
    // Pairs of proxies whose filed boxes overlap; a candidate whose pair is
    // in `pairs_` is marked by its temporary value.
    btHashedOverlappingPairCache candidates_;
    BoxGrid grid_;
    std::vector<std::unique_ptr<Proxy>> proxies_;  // by slot
    std::vector<std::uint32_t> free_slots_;
    std::vector<std::uint32_t> live_;  // slots in the order their proxies were made
    std::vector<std::uint32_t> moved_;
    std::vector<std::uint32_t> changed_;
    std::vector<std::uint32_t> found_;
    int last_id_ = 0;
};

}  // namespace engine
