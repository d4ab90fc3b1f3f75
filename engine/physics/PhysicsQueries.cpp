// Ray casts and overlap tests against the colliders' own layers.
#include <algorithm>
#include <cmath>

#include "engine/physics/BulletWorld.h"

namespace engine {

namespace {

// Rays stop here: Bullet needs a finite end point.
constexpr float longest_ray = 100000.0f;

// Bullet's no-contact-response flag is what marks a trigger here, so the queries need no collider
// record to filter one out.
bool is_trigger(const btCollisionObject& object) {
    return (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Collects the hits of one ray; keeps only the nearest unless every hit is wanted.
class RayCollector final : public btCollisionWorld::RayResultCallback {
public:
    // The length must be the distance between the ray's two end points, since hit fractions are
    // scaled by it. A null every_hit selects nearest-only mode; otherwise hits are appended to
    // that list, which must outlive the collector.
    RayCollector(const PhysicsWorld::Impl& world, const Ray& ray, float length, LayerMask mask, QueryTriggers triggers,
                 std::vector<RayHit>* every_hit)
        : world_(world), ray_(ray), length_(length), mask_(mask), triggers_(triggers), every_hit_(every_hit) {}

    // Coarse filter on the whole object, replacing Bullet's own group and mask test. One shared
    // layer is enough to pass, so addSingleResult has to check again for the part that was hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (triggers_ == QueryTriggers::ignore && is_trigger(object)) return false;
        return (static_cast<LayerMask>(proxy->m_collisionFilterGroup) & mask_) != 0;
    }

    // The returned fraction tells Bullet how much of the ray is still of interest. Nearest-only
    // mode makes no comparison itself: it overwrites the previous hit, relying on Bullet to report
    // only hits nearer than m_closestHitFraction.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
        const btCollisionObject& object = *result.m_collisionObject;
        // Bullet gives no shape info for a plain convex shape, which counts as part 0; for a
        // compound the triangle index holds the child's index.
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        const std::int64_t slot = world_.collider_of(object, part);
        // Returning the fraction unchanged drops this hit without shortening the ray: with a
        // refused part at 0.3, a wanted collider at 0.6 is still found.
        if (slot < 0) return m_closestHitFraction;
        const ColliderRecord& collider = world_.colliders[static_cast<std::uint32_t>(slot)];
        // A body's proxy carries the layers of all its parts; each part answers for its own.
        if (((LayerMask{1} << collider.settings.layer) & mask_) == 0) return m_closestHitFraction;
        // Some shapes report the normal in the object's own space; it then needs only the
        // rotation, as a direction has no position.
        btVector3 normal =
            normal_in_world ? result.m_hitNormalLocal : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
        normal.safeNormalize();
        RayHit hit;
        // A fraction of 0.25 on a ray of length 40 gives a distance of 10.
        hit.distance = result.m_hitFraction * length_;
        hit.point = ray_.point_at(hit.distance);
        hit.normal = to_vec3(normal);
        hit.collider = world_.colliders.id(static_cast<std::uint32_t>(slot));
        hit.body = collider.body;
        hit.user = collider.settings.user;
        // The fraction stays as it was so that farther hits keep coming. m_collisionObject stays
        // unset too, so hasHit() is false in this mode and the list is the only result.
        if (every_hit_) {
            every_hit_->push_back(hit);
            return m_closestHitFraction;
        }
        // hasHit() tests this pointer, so it has to be set together with the fraction.
        m_collisionObject = &object;
        m_closestHitFraction = result.m_hitFraction;
        nearest = hit;
        return m_closestHitFraction;
    }

    // Meaningful only in nearest-only mode and once hasHit() is true.
    RayHit nearest;

private:
    const PhysicsWorld::Impl& world_;
    Ray ray_;
    float length_;
    LayerMask mask_;
    QueryTriggers triggers_;
    std::vector<RayHit>* every_hit_;
};

// Collects the colliders touching the probe as pairs of creation sequence and id. Bullet calls it
// for each contact point, so a collider can be added several times; overlap_sphere sorts the list
// and drops the repeats.
class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const PhysicsWorld::Impl& world, const btCollisionObject& probe, LayerMask mask,
                     QueryTriggers triggers, std::vector<std::pair<std::uint32_t, ColliderId>>& found)
        : world_(world), probe_(probe), mask_(mask), triggers_(triggers), found_(found) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (triggers_ == QueryTriggers::ignore && is_trigger(object)) return false;
        return (static_cast<LayerMask>(proxy->m_collisionFilterGroup) & mask_) != 0;
    }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* wrapper0, int, int index0,
                             const btCollisionObjectWrapper* wrapper1, int, int index1) override {
        // The probe may come as either of the two objects, so its address decides which side is
        // the other one, and the part index must be taken from that same side.
        const bool first_is_probe = wrapper0->getCollisionObject() == &probe_;
        const btCollisionObject& object = *(first_is_probe ? wrapper1 : wrapper0)->getCollisionObject();
        const std::int64_t slot = world_.collider_of(object, first_is_probe ? index1 : index0);
        if (slot < 0) return 0;
        const ColliderRecord& collider = world_.colliders[static_cast<std::uint32_t>(slot)];
        if (((LayerMask{1} << collider.settings.layer) & mask_) == 0) return 0;
        found_.emplace_back(collider.sequence, world_.colliders.id(static_cast<std::uint32_t>(slot)));
        return 0;
    }

private:
    const PhysicsWorld::Impl& world_;
    const btCollisionObject& probe_;
    LayerMask mask_;
    QueryTriggers triggers_;
    std::vector<std::pair<std::uint32_t, ColliderId>>& found_;
};

btTransform placed_at(const btVector3& point) { return btTransform(btQuaternion::getIdentity(), point); }

// The box a segment spans.
void span_of(const btVector3& from, const btVector3& to, btVector3& low, btVector3& high) {
    // Both corners start at one end and are widened axis by axis to the other: from (5, 0, 0) to
    // (1, 2, 0) gives low (1, 0, 0) and high (5, 2, 0).
    low = from;
    high = from;
    low.setMin(to);
    high.setMax(to);
}

// A static collider's box in the broadphase may stand out of its exact box
// in the ground tree by the contact threshold.
constexpr float static_box_slack = 0.1f;

// The nearest solid hit found without a walk of the broadphase: bodies from
// the grid, static solids from the ground tree, each tested as the walk
// would have (its broadphase box, then Bullet's own test of its shape). The
// walk meets proxies in the order they were made and keeps the first of
// several equally near hits, so of those this keeps the one of the lowest
// proxy id. A ray too long for the grid gets no answer here.
struct SolidRay {
    // False sends the caller to the broadphase walk; true with an empty hit is a definite miss.
    bool answered = false;
    std::optional<RayHit> hit;
};

SolidRay solid_raycast(const PhysicsWorld::Impl& w, const Ray& ray, float length, LayerMask mask,
                       const btVector3& from, const btVector3& to) {
    // The list belongs to the world and is reused, by find_rider_pairs as well, so its contents
    // last only until the next gather.
    std::vector<std::uint32_t>& candidates = w.ray_candidates;
    candidates.clear();
    btVector3 low;
    btVector3 high;
    span_of(from, to, low, high);
    if (!w.body_grid.gather(low, high, candidates)) return {};
    const BroadphaseRay crossing(from, to);
    const btTransform from_pose = placed_at(from);
    const btTransform to_pose = placed_at(to);
    SolidRay answer{true, std::nullopt};
    // Starts at the ray's far end, so only a hit before that end can become the first one.
    btScalar nearest = 1.0f;
    int nearest_id = 0;
    auto consider = [&](const btCollisionObject& object) {
        // A fresh collector for each object starts again at the full ray. A shared one would make
        // Bullet hold back a hit equal to the nearest so far, and the tie below would never be
        // seen.
        RayCollector collector(w, ray, length, mask, QueryTriggers::ignore, nullptr);
        // rayTestSingle applies no filter of its own, so the layer, trigger and box tests have to
        // come first.
        if (!collector.needsCollision(const_cast<btBroadphaseProxy*>(object.getBroadphaseHandle())) ||
            !crossing.crosses(object)) {
            return;
        }
        btCollisionWorld::rayTestSingle(from_pose, to_pose, const_cast<btCollisionObject*>(&object),
                                        object.getCollisionShape(), object.getWorldTransform(), collector);
        if (!collector.hasHit()) return;
        const int id = object.getBroadphaseHandle()->m_uniqueId;
        // With a hit at 0.5 from id 12, another at 0.5 from id 7 replaces it, while one from id 20
        // does not. The order in which candidates are visited therefore does not matter.
        const bool tie = collector.m_closestHitFraction == nearest && answer.hit;
        if (collector.m_closestHitFraction < nearest || (tie && id < nearest_id)) {
            nearest = collector.m_closestHitFraction;
            nearest_id = id;
            answer.hit = collector.nearest;
        }
    };
    // The grid was asked for the box around the whole segment, which for a slanted ray takes in
    // bodies far from it; their stored boxes sort those out cheaply.
    for (const std::uint32_t slot : candidates)
        if (crossing.crosses(w.body_grid.low(slot), w.body_grid.high(slot))) consider(*w.bodies[slot].rigid);
    // Static solids go through the same consider, so they compete with the bodies for one nearest
    // hit.
    GroundColliders statics(consider);
    crossing.walk(w.ground, static_box_slack, w.ray_stack, statics);
    return answer;
}

// Riding triggers are out of the broadphase: a query that sees triggers
// meets those on its layers whose boxes overlap its own here.
template <class Visit>
void visit_riders(const PhysicsWorld::Impl& w, const btVector3& low, const btVector3& high, LayerMask mask,
                  Visit visit) {
    if (w.riders.empty()) return;
    std::vector<std::uint32_t>& found = w.query_riders;
    found.clear();
    // Without an answer from the grid every rider becomes a candidate. The tests below apply
    // either way, so this costs time but does not change the result.
    if (!w.rider_grid.gather(low, high, found)) found.assign(w.riders.begin(), w.riders.end());
    for (const std::uint32_t slot : found) {
        const ColliderRecord& rider = w.colliders[slot];
        if (((LayerMask{1} << rider.settings.layer) & mask) == 0) continue;
        if (TestAabbAgainstAabb2(low, high, w.rider_grid.low(slot), w.rider_grid.high(slot))) visit(*rider.object);
    }
}

// Overlapping the segment's box does not mean the ray meets the rider, so the visitor still has to
// cast against its shape.
template <class Visit>
void visit_riders_on_ray(const PhysicsWorld::Impl& w, const btVector3& from, const btVector3& to, LayerMask mask,
                         Visit visit) {
    btVector3 low;
    btVector3 high;
    span_of(from, to, low, high);
    visit_riders(w, low, high, mask, visit);
}

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(const Ray& ray, float max_distance) const {
    return raycast(ray, max_distance, impl_->layers.default_query_mask());
}

std::optional<RayHit> PhysicsWorld::raycast(const Ray& ray, float max_distance, LayerMask mask,
                                            QueryTriggers triggers) const {
    // An infinite max_distance becomes 100000, and hit distances are then scaled from this
    // shortened length.
    const float length = std::min(max_distance, longest_ray);
    // Written as a negation so that a NaN length is refused along with zero and negative ones.
    if (!(length > 0.0f) || ray.direction == Vec3::zero()) return std::nullopt;
    const btVector3 from = to_bt(ray.origin);
    const btVector3 to = to_bt(ray.point_at(length));
    if (triggers == QueryTriggers::ignore) {
        SolidRay solid = solid_raycast(*impl_, ray, length, mask, from, to);
        if (solid.answered) return solid.hit;
    }
    const Impl& w = *impl_;
    RayCollector collector(w, ray, length, mask, triggers, nullptr);
    w.world.rayTest(from, to, collector);
    std::optional<RayHit> nearest;
    if (collector.hasHit()) nearest = collector.nearest;
    // Riders are triggers, so a query that ignores triggers is complete here.
    if (triggers == QueryTriggers::ignore) return nearest;
    // Of a rider and something else equally near, the rider, as riders have
    // always been answered; of riders, the one made first.
    btScalar fraction = collector.m_closestHitFraction;
    // Tells a tie between two riders, settled by sequence, from a tie with anything else, which
    // the rider wins.
    bool rider_nearest = false;
    visit_riders_on_ray(w, from, to, mask, [&](const btCollisionObject& rider) {
        RayCollector one(w, ray, length, mask, triggers, nullptr);
        btCollisionWorld::rayTestSingle(placed_at(from), placed_at(to), const_cast<btCollisionObject*>(&rider),
                                        rider.getCollisionShape(), rider.getWorldTransform(), one);
        // Only a farther hit is dropped; an equal one goes on to the tie rule, which is why each
        // rider gets its own collector.
        if (!one.hasHit() || one.m_closestHitFraction > fraction) return;
        if (one.m_closestHitFraction == fraction && rider_nearest &&
            w.collider(nearest->collider).sequence < w.collider(one.nearest.collider).sequence) {
            return;
        }
        fraction = one.m_closestHitFraction;
        nearest = one.nearest;
        rider_nearest = true;
    });
    return nearest;
}

// The list is emptied even when the ray is refused. Hits are not merged, so one collider may
// appear more than once.
void PhysicsWorld::raycast_all(const Ray& ray, float max_distance, LayerMask mask, std::vector<RayHit>& hits,
                               QueryTriggers triggers) const {
    hits.clear();
    const float length = std::min(max_distance, longest_ray);
    if (!(length > 0.0f) || ray.direction == Vec3::zero()) return;
    const btVector3 from = to_bt(ray.origin);
    const btVector3 to = to_bt(ray.point_at(length));
    RayCollector collector(*impl_, ray, length, mask, triggers, &hits);
    impl_->world.rayTest(from, to, collector);
    if (triggers == QueryTriggers::collide) {
        visit_riders_on_ray(*impl_, from, to, mask, [&](const btCollisionObject& rider) {
            btCollisionWorld::rayTestSingle(placed_at(from), placed_at(to), const_cast<btCollisionObject*>(&rider),
                                            rider.getCollisionShape(), rider.getWorldTransform(), collector);
        });
    }
    // Riders were appended after the walk, so the sort is what puts them in place; equal distances
    // fall back to creation order.
    std::sort(hits.begin(), hits.end(), [this](const RayHit& x, const RayHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return impl_->collider(x.collider).sequence < impl_->collider(y.collider).sequence;
    });
}

void PhysicsWorld::overlap_sphere(const Vec3& center, float radius, LayerMask mask, std::vector<ColliderId>& found,
                                  QueryTriggers triggers) const {
    Impl& w = *impl_;
    found.clear();
    // Refuses negative and NaN radii but lets zero through.
    if (!(radius >= 0.0f)) return;
    // The world's single probe is reused, so radius and pose must both be set before the contact
    // test and before its box is taken for the riders.
    w.probe_shape.setUnscaledRadius(radius);
    w.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    w.overlap_scratch.clear();
    OverlapCollector collector(w, w.probe, mask, triggers, w.overlap_scratch);
    w.world.contactTest(&w.probe, collector);
    if (triggers == QueryTriggers::collide) {
        btVector3 low;
        btVector3 high;
        w.probe_shape.getAabb(w.probe.getWorldTransform(), low, high);
        visit_riders(w, low, high, mask, [&](const btCollisionObject& rider) {
            w.world.contactPairTest(&w.probe, const_cast<btCollisionObject*>(&rider), collector);
        });
    }
    // Sorting by sequence brings repeats of a collider together and leaves the result in creation
    // order.
    std::sort(w.overlap_scratch.begin(), w.overlap_scratch.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    // Keeps the first entry of each run: sequences 4, 4, 9 give two ids.
    for (std::size_t i = 0; i < w.overlap_scratch.size(); ++i) {
        if (i == 0 || w.overlap_scratch[i].first != w.overlap_scratch[i - 1].first) {
            found.push_back(w.overlap_scratch[i].second);
        }
    }
}

}  // namespace engine
