// Ray casts and overlap tests against the colliders' own layers.
#include <algorithm>
#include <cmath>

#include "engine/physics/BulletWorld.h"

namespace engine {

namespace {

// Rays stop here: Bullet needs a finite end point.
constexpr float longest_ray = 100000.0f;

bool is_trigger(const btCollisionObject& object) {
    return (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Collects the hits of one ray; keeps only the nearest unless every hit is wanted.
class RayCollector final : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const PhysicsWorld::Impl& world, const Ray& ray, float length, LayerMask mask, QueryTriggers triggers,
                 std::vector<RayHit>* every_hit)
        : world_(world), ray_(ray), length_(length), mask_(mask), triggers_(triggers), every_hit_(every_hit) {}

    // A coarse filter on the whole object, before any shape is tested. It passes when any layer
    // bit of the proxy is in the mask; addSingleResult then checks the part that was hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (triggers_ == QueryTriggers::ignore && is_trigger(object)) return false;
        return (static_cast<LayerMask>(proxy->m_collisionFilterGroup) & mask_) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
        const btCollisionObject& object = *result.m_collisionObject;
        // Bullet gives no shape info for a plain shape, which counts as part 0.
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        const std::int64_t slot = world_.collider_of(object, part);
        // Returning the fraction unchanged leaves the ray at its current length, so a rejected
        // part does not hide colliders behind it.
        if (slot < 0) return m_closestHitFraction;
        const ColliderRecord& collider = world_.colliders[static_cast<std::uint32_t>(slot)];
        // A body's proxy carries the layers of all its parts; each part answers for its own.
        if (((LayerMask{1} << collider.settings.layer) & mask_) == 0) return m_closestHitFraction;
        btVector3 normal =
            normal_in_world ? result.m_hitNormalLocal : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
        normal.safeNormalize();
        RayHit hit;
        // The fraction runs from 0 to 1 along the tested ray: 0.25 of a length of 40 is a distance
        // of 10.
        hit.distance = result.m_hitFraction * length_;
        hit.point = ray_.point_at(hit.distance);
        hit.normal = to_vec3(normal);
        hit.collider = world_.colliders.id(static_cast<std::uint32_t>(slot));
        hit.body = collider.body;
        hit.user = collider.settings.user;
        // The fraction is not lowered here, so farther hits keep coming. m_collisionObject stays
        // null as well, which makes hasHit() useless in this mode; the caller reads the vector.
        if (every_hit_) {
            every_hit_->push_back(hit);
            return m_closestHitFraction;
        }
        // hasHit() looks at this pointer, and the lowered fraction cuts the ray off at this hit,
        // so nearest is only replaced by something closer.
        m_collisionObject = &object;
        m_closestHitFraction = result.m_hitFraction;
        nearest = hit;
        return m_closestHitFraction;
    }

    RayHit nearest;

private:
    const PhysicsWorld::Impl& world_;
    Ray ray_;
    float length_;
    LayerMask mask_;
    QueryTriggers triggers_;
    std::vector<RayHit>* every_hit_;
};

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
        // The probe can be on either side of the pair, so it is told apart by address, and the
        // part index is taken from the other side.
        const bool first_is_probe = wrapper0->getCollisionObject() == &probe_;
        const btCollisionObject& object = *(first_is_probe ? wrapper1 : wrapper0)->getCollisionObject();
        const std::int64_t slot = world_.collider_of(object, first_is_probe ? index1 : index0);
        if (slot < 0) return 0;
        const ColliderRecord& collider = world_.colliders[static_cast<std::uint32_t>(slot)];
        if (((LayerMask{1} << collider.settings.layer) & mask_) == 0) return 0;
        // Runs for each contact point, so one collider can be added several times; overlap_sphere
        // removes the repeats. The sequence is stored for that and for ordering.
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

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(const Ray& ray, float max_distance) const {
    return raycast(ray, max_distance, impl_->layers.default_query_mask());
}

std::optional<RayHit> PhysicsWorld::raycast(const Ray& ray, float max_distance, LayerMask mask,
                                            QueryTriggers triggers) const {
    // An infinite max_distance becomes longest_ray. A NaN passes through std::min and is refused
    // by the negated test below, as are zero and negative lengths.
    const float length = std::min(max_distance, longest_ray);
    if (!(length > 0.0f) || ray.direction == Vec3::zero()) return std::nullopt;
    RayCollector collector(*impl_, ray, length, mask, triggers, nullptr);
    impl_->world.rayTest(to_bt(ray.origin), to_bt(ray.point_at(length)), collector);
    if (!collector.hasHit()) return std::nullopt;
    return collector.nearest;
}

void PhysicsWorld::raycast_all(const Ray& ray, float max_distance, LayerMask mask, std::vector<RayHit>& hits,
                               QueryTriggers triggers) const {
    hits.clear();
    const float length = std::min(max_distance, longest_ray);
    if (!(length > 0.0f) || ray.direction == Vec3::zero()) return;
    RayCollector collector(*impl_, ray, length, mask, triggers, &hits);
    impl_->world.rayTest(to_bt(ray.origin), to_bt(ray.point_at(length)), collector);
    // Bullet reports hits in no useful order. Equal distances fall back to creation order, so the
    // result is repeatable. Several hits on one collider are all kept.
    std::sort(hits.begin(), hits.end(), [this](const RayHit& x, const RayHit& y) {
        if (x.distance != y.distance) return x.distance < y.distance;
        return impl_->collider(x.collider).sequence < impl_->collider(y.collider).sequence;
    });
}

void PhysicsWorld::overlap_sphere(const Vec3& center, float radius, LayerMask mask, std::vector<ColliderId>& found,
                                  QueryTriggers triggers) const {
    // Although the method is const, it changes the world's shared probe, its shape and the scratch
    // list, so two calls on one world must not run at the same time.
    Impl& w = *impl_;
    found.clear();
    // Refuses negative and NaN radii but lets zero through.
    if (!(radius >= 0.0f)) return;
    // Shape and transform must both be set before contactTest, which reads them to find the
    // candidates.
    w.probe_shape.setUnscaledRadius(radius);
    w.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    w.overlap_scratch.clear();
    OverlapCollector collector(w, w.probe, mask, triggers, w.overlap_scratch);
    w.world.contactTest(&w.probe, collector);
    // Sorting by sequence gives creation order and puts repeats of a collider side by side, which
    // the loop below needs: sequences 5, 2, 2 become 2, 2, 5 and yield two ids.
    std::sort(w.overlap_scratch.begin(), w.overlap_scratch.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t i = 0; i < w.overlap_scratch.size(); ++i) {
        if (i == 0 || w.overlap_scratch[i].first != w.overlap_scratch[i - 1].first) {
            found.push_back(w.overlap_scratch[i].second);
        }
    }
}

}  // namespace engine
