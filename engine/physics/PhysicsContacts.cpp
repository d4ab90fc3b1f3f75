// Turns Bullet's contact manifolds into enter, stay and exit events per pair
// of colliders, in an order that depends on nothing but creation order.
#include <algorithm>

#include "engine/physics/BulletWorld.h"

namespace engine {

namespace {

// Points past max_points are dropped: the first four to arrive stay, and point_count never runs
// beyond the array.
void add_point(ContactEvent& event, const ContactPoint& point) {
    if (event.point_count < ContactEvent::max_points) event.points[event.point_count++] = point;
}

// Merge-walks two sorted lists, calling the handlers for pairs only in the
// new one, in both, and only in the old one.
template <class Entered, class Stayed, class Exited>
void diff(const std::vector<TouchingPair>& before, const std::vector<TouchingPair>& now, Entered entered, Stayed stayed,
          Exited exited) {
    // Both lists must be sorted by the same operator< and hold no pair twice, or the walk would
    // report false enters and exits. With pairs 1, 3 before and 3, 4 now, it calls exited(1),
    // stayed(3), entered(4).
    auto old_pair = before.begin();
    auto new_pair = now.begin();
    while (old_pair != before.end() || new_pair != now.end()) {
        // The end checks come before the comparisons, so an exhausted list is never dereferenced
        // while the other one drains.
        if (new_pair == now.end() || (old_pair != before.end() && *old_pair < *new_pair)) {
            exited(*old_pair++);
        } else if (old_pair == before.end() || *new_pair < *old_pair) {
            entered(*new_pair++);
        } else {
            // The handler gets the new list's copy, so a stay event carries this step's data.
            stayed(*new_pair++);
            ++old_pair;
        }
    }
}

// Where a manifold stands in the solver's order: the creation order of its
// two objects, then the parts (children of a body's shape) its points are
// on. A manifold without points gives the solver nothing to do.
struct ManifoldOrder {
    std::uint64_t objects = 0;
    std::int64_t parts = 0;

    friend bool operator<(const ManifoldOrder& x, const ManifoldOrder& y) noexcept {
        return x.objects != y.objects ? x.objects < y.objects : x.parts < y.parts;
    }
};

ManifoldOrder order_of(const PhysicsWorld::Impl& world, const btPersistentManifold& manifold) {
    ManifoldOrder order;
    order.objects = std::uint64_t{world.sequence_of(*manifold.getBody0())} << 32 |
                    world.sequence_of(*manifold.getBody1());
    if (manifold.getNumContacts() > 0) {
        const btManifoldPoint& point = manifold.getContactPoint(0);
        order.parts = std::int64_t{point.m_index0} << 32 | static_cast<std::uint32_t>(point.m_index1);
    }
    return order;
}

}  // namespace

btScalar ContactSolver::solveGroup(btCollisionObject** bodies, int body_count, btPersistentManifold** manifolds,
                                   int manifold_count, btTypedConstraint** constraints, int constraint_count,
                                   const btContactSolverInfo& info, btIDebugDraw* debug, btDispatcher* dispatcher) {
    // Bullet hands the group's manifolds in the order its broadphase found
    // their pairs, and sorts groups apart with an unstable sort.
    std::sort(manifolds, manifolds + manifold_count,
              [this](const btPersistentManifold* x, const btPersistentManifold* y) {
                  return order_of(world_, *x) < order_of(world_, *y);
              });
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, body_count, manifolds, manifold_count, constraints,
                                                           constraint_count, info, debug, dispatcher);
}

void PhysicsWorld::Impl::make_room_for_contacts(std::size_t colliders_to_come) {
    // Room for two touching pairs a collider, made as colliders are added
    // (when a scene loads), so that a step in which more of them meet than
    // ever before still finds its lists large enough.
    const std::size_t room = 2 * (colliders.size() + colliders_to_come);
    if (touching.capacity() >= room) return;
    touching.reserve(2 * room);
    touched_before.reserve(2 * room);
    events.reserve(2 * room);
}

void PhysicsWorld::Impl::collect_contacts() {
    // What the last call left in touching, already sorted and merged, becomes the list to compare
    // against. Swapping also keeps both vectors' storage for reuse.
    std::swap(touched_before, touching);
    touching.clear();

    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject& object0 = *manifold.getBody0();
        const btCollisionObject& object1 = *manifold.getBody1();
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            // Bullet keeps points whose surfaces are still apart; from contact_offset on, they do
            // not count as touching.
            if (point.getDistance() >= contact_offset) continue;
            const std::int64_t slot0 = collider_of(object0, point.m_index0);
            const std::int64_t slot1 = collider_of(object1, point.m_index1);
            // A negative slot means no collider answers for that part, so it must be dropped
            // before the cast to unsigned.
            if (slot0 < 0 || slot1 < 0) continue;
            const ColliderRecord* a = &colliders[static_cast<std::uint32_t>(slot0)];
            const ColliderRecord* b = &colliders[static_cast<std::uint32_t>(slot1)];
            // Bullet's normal points from object 1 towards object 0.
            Vec3 normal = to_vec3(point.m_normalWorldOnB);
            auto slot_a = static_cast<std::uint32_t>(slot0);
            auto slot_b = static_cast<std::uint32_t>(slot1);
            // The earlier created collider becomes a. The normal has to flip along with the swap
            // to keep pointing from b towards a.
            if (b->sequence < a->sequence) {
                std::swap(a, b);
                std::swap(slot_a, slot_b);
                normal = -normal;
            }
            const ContactPoint contact{to_vec3((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f),
                                       normal, point.getDistance()};
            // The older sequence fills the high half: sequences 3 and 7 give 3 * 2^32 + 7,
            // whichever order Bullet names the objects in.
            const std::uint64_t key = std::uint64_t{a->sequence} << 32 | b->sequence;
            const bool trigger = a->settings.is_trigger || b->settings.is_trigger;
            // Consecutive points of one pair join the entry just made. Repeats that are not
            // adjacent get their own entry and are merged after the sort.
            if (!touching.empty() && touching.back().key == key && touching.back().trigger == trigger) {
                add_point(touching.back().event, contact);
                continue;
            }
            TouchingPair& pair = touching.emplace_back();
            pair.key = key;
            pair.trigger = trigger;
            ContactEvent& e = pair.event;
            e.collider_a = colliders.id(slot_a);
            e.collider_b = colliders.id(slot_b);
            e.user_a = a->settings.user;
            e.user_b = b->settings.user;
            e.body_a = a->body;
            e.body_b = b->body;
            const btVector3 velocity_a = a->body ? body(a->body).velocity_before_step : btVector3(0, 0, 0);
            const btVector3 velocity_b = b->body ? body(b->body).velocity_before_step : btVector3(0, 0, 0);
            e.relative_velocity = to_vec3(velocity_a - velocity_b);
            add_point(e, contact);
        }
    }

    // One pair may span several manifolds (one per compound child).
    std::sort(touching.begin(), touching.end());
    // Compacts in place: last is the newest kept entry, and later duplicates hand it their points.
    // For A A B it ends on the second element, now B, and the tail is erased.
    auto last = touching.begin();
    for (auto it = touching.begin(); it != touching.end(); ++it) {
        if (it == last) continue;
        if (same_pair(*last, *it)) {
            for (const ContactPoint& point : it->event.contacts()) add_point(last->event, point);
        } else {
            *++last = *it;
        }
    }
    // With an empty list last equals end(), and last + 1 would be out of range.
    if (!touching.empty()) touching.erase(last + 1, touching.end());

    events.clear();
    // Works on a copy in events, so the points and velocity cleared here stay in touching.
    auto report = [this](const TouchingPair& pair, ContactKind trigger_kind, ContactKind collision_kind) {
        ContactEvent& e = events.emplace_back(pair.event);
        e.kind = pair.trigger ? trigger_kind : collision_kind;
        if (e.kind != ContactKind::collision_enter) e.point_count = 0;
        if (pair.trigger) e.relative_velocity = Vec3{};
    };
    diff(
        touched_before, touching,
        [&](const TouchingPair& pair) { report(pair, ContactKind::trigger_enter, ContactKind::collision_enter); },
        [&](const TouchingPair& pair) {
            // A lasting collision reports nothing, so the collision kind passed here is never
            // used.
            if (pair.trigger) report(pair, ContactKind::trigger_stay, ContactKind::trigger_stay);
        },
        [&](const TouchingPair& pair) { report(pair, ContactKind::trigger_exit, ContactKind::collision_exit); });
}

}  // namespace engine
