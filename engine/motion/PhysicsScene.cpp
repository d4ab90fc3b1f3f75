/*
 * Keeps one physics world in step with the runtime's objects, making it when it is first asked
 * for. Components register in rosters, and rigid bodies also in a table by body index, which turns
 * the world's ids back into components. A fixed step pushes changed transforms into the world,
 * steps it, writes the poses of dynamic bodies back and then delivers the contacts. A stamp of the
 * transform clock, taken between writing back and delivering, tells the scene's own writes from
 * those of game code.
 */
#include "engine/motion/PhysicsScene.h"

#include <algorithm>
#include <array>

#include "engine/content/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/motion/Collider.h"
#include "engine/motion/Collision.h"
#include "engine/motion/RigidBody.h"
#include "engine/motion/WheelCollider.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// Counts the ancestors, 0 for a root; move_objects sorts by it so that parents come before their
// children.
int depth(const SceneObject& object) {
    int levels = 0;
    for (const SceneObject* up = object.parent(); up != nullptr; up = up->parent()) ++levels;
    return levels;
}

PhysicsSettings settings_of_the_frame() {
    PhysicsSettings settings;
    settings.fixed_delta_time = static_cast<float>(Time::fixed_delta_time);
    return settings;
}

}  // namespace

// Later calls return at the first line, so the scene joins the runtime's steppers only once.
PhysicsScene& PhysicsScene::of(Runtime& runtime) {
    if (PhysicsScene* scene = runtime.physics()) return *scene;
    PhysicsScene& scene = runtime.set_physics(make_owned<PhysicsScene>(runtime));
    runtime.add_stepper(scene);
    return scene;
}

PhysicsScene* PhysicsScene::find(Runtime& runtime) { return runtime.physics(); }

// Starting from the present clock leaves transforms written before the scene was made out of the
// first step's changes; a rigid body takes its pose from its transform when it is enabled.
PhysicsScene::PhysicsScene(Runtime& runtime)
    : runtime_(runtime),
      world_(runtime.content().layers(), settings_of_the_frame()),
      synced_at_(runtime.world().transform_clock()) {}

PhysicsScene::~PhysicsScene() = default;

// The handle's index fills the upper 32 bits and its generation the lower: index 5 with generation
// 2 gives 0x500000002, which collider() splits back into 5 and 2.
std::uint64_t PhysicsScene::user_of(const Collider& collider) noexcept {
    const HandleTable::Handle handle = handle_of(collider);
    return std::uint64_t{handle.index} << 32 | handle.generation;
}

Collider* PhysicsScene::collider(std::uint64_t user) const noexcept {
    const HandleTable::Handle handle{static_cast<std::uint32_t>(user >> 32), static_cast<std::uint32_t>(user)};
    // Only colliders hand out user values, and the handle is gone with the collider.
    return static_cast<Collider*>(static_cast<Component*>(runtime_.world().handles().get(handle)));
}

// The table is looked up by index alone, so the full id is compared as well: an id that shares its
// index with the body now listed there, but is not equal to that body's id, gives null.
RigidBody* PhysicsScene::owner(BodyId body) const noexcept {
    if (!body || body.index >= owners_.size()) return nullptr;
    RigidBody* found = owners_[body.index];
    return found != nullptr && found->id() == body ? found : nullptr;
}

namespace {

// Adds to the counters without clearing them, as the recursion shares them over the whole tree;
// the caller starts them at zero.
void count_physics(const SceneObject& object, std::size_t& bodies, std::size_t& colliders) {
    for (const Component* component : object.components()) {
        if (dynamic_cast<const RigidBody*>(component) != nullptr) ++bodies;
        if (dynamic_cast<const Collider*>(component) != nullptr) ++colliders;
    }
    for (const SceneObject* child : object.children()) count_physics(*child, bodies, colliders);
}

}  // namespace

// Ten copies of a tree with 1 body and 3 colliders add 10 * (1 + 3) = 40 bodies and 30 colliders.
// The count per body is a maximum, not a sum: it covers one body holding all the colliders of the
// largest tree.
void PhysicsScene::Room::add(const SceneObject& copy, std::size_t copies) {
    std::size_t own_bodies = 0;
    std::size_t own_colliders = 0;
    count_physics(copy, own_bodies, own_colliders);
    bodies += copies * (own_bodies + own_colliders);
    colliders += copies * own_colliders;
    colliders_per_body = std::max(colliders_per_body, own_colliders);
}

void PhysicsScene::reserve(const Room& room) {
    world_.reserve(room.bodies, room.colliders, room.colliders_per_body);
    bodies_.reserve(room.bodies);
    colliders_.reserve(room.colliders);
    // A roster's reserve adds its present size itself; a plain vector needs it added here.
    owners_.reserve(owners_.size() + room.bodies);
    // The bodies that colliders get as they play come as components.
    World& objects = runtime_.world();
    if (const ComponentClass* body = objects.classes().find(typeid(RigidBody)))
        objects.reserve_components(*body, room.colliders);
}

// The body must have its id from the world by now. The table grows to reach the index, leaving
// null in the gaps: index 7 in a table of 5 makes it 8 long, with 5 and 6 empty.
void PhysicsScene::add(RigidBody& body) {
    bodies_.add(body);
    if (owners_.size() <= body.id().index) owners_.resize(body.id().index + 1, nullptr);
    owners_[body.id().index] = &body;
}

// Reads the body's id to find its entry, so it has to run before the body gives that id up.
void PhysicsScene::remove(RigidBody& body) {
    bodies_.remove(body);
    owners_[body.id().index] = nullptr;
}

void PhysicsScene::add(Collider& collider) { colliders_.add(collider); }
void PhysicsScene::remove(Collider& collider) { colliders_.remove(collider); }
void PhysicsScene::add(WheelCollider& wheel) { wheels_.add(wheel); }
void PhysicsScene::remove(WheelCollider& wheel) { wheels_.remove(wheel); }

void PhysicsScene::fixed_step() {
    follow_transforms();
    world_.step();
    move_objects();
    // Taken after move_objects, so that its writes are not followed as game code's, and before the
    // callbacks, so that a transform set in one of them is picked up by the next step.
    synced_at_ = runtime_.world().transform_clock();
    send_contacts();
}

void PhysicsScene::follow_transforms() {
    World& world = runtime_.world();
    // A bad layer set by game code is that component's error, not the step's.
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        RigidBody& body = bodies_[i];
        world.call(body, "physics", [&] { body.follow_transform(synced_at_); });
    }
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider& collider = colliders_[i];
        world.call(collider, "physics", [&] { collider.follow_transform(synced_at_); });
    }
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider& wheel = wheels_[i];
        world.call(wheel, "physics", [&] { wheel.follow_transform(synced_at_); });
    }
}

void PhysicsScene::move_objects() {
    // Kinematic bodies are left out, as they take their pose from the transform and not the other
    // way round.
    for (const BodyId id : world_.moved_bodies())
        if (RigidBody* body = owner(id); body != nullptr && !body->is_kinematic()) body->move_object();
    // A body below another body's object is carried off by that object's
    // move even while it lies still itself: each goes back where its body
    // is, those nearer the root first.
    nested_.clear();
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        if (RigidBody& body = bodies_[i]; !body.is_kinematic() && body.object().parent() != nullptr)
            nested_.push_back({&body, depth(body.object()), i});
    if (nested_.empty()) return;
    // Bodies of equal depth keep their roster order, which std::sort alone would not promise, so
    // the order of the writes is settled.
    std::sort(nested_.begin(), nested_.end(), [](const Nested& a, const Nested& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    for (const Nested& nested : nested_) nested.body->move_object();
}

void PhysicsScene::send_contacts() {
    // A callback may remove colliders; the events of the step stay as they are.
    for (const ContactEvent& event : world_.contact_events()) {
        // Side a hears of each event before side b does.
        send(event, true);
        send(event, false);
    }
}

void PhysicsScene::send(const ContactEvent& event, bool to_a) {
    World& world = runtime_.world();
    const std::uint64_t own = to_a ? event.user_a : event.user_b;
    const std::uint64_t other = to_a ? event.user_b : event.user_a;
    // A copy, because the event must stay as it is for the other side. Side b gets the normals
    // reversed, and the relative velocity below is reversed for it too.
    std::array<ContactPoint, ContactEvent::max_points> points = event.points;
    if (!to_a)
        for (ContactPoint& point : points) point.normal = -point.normal;
    // The collider's object hears of it, and so does its body's object; each
    // time both sides are looked up again, as a callback may have destroyed either.
    for (int receiver = 0; receiver < 2; ++receiver) {
        // A handle whose collider is gone gives null. Losing either side ends the delivery, so a
        // collider destroyed by the first receiver's callback is not reported to the second.
        Collider* self = collider(own);
        Collider* touched = collider(other);
        if (self == nullptr || touched == nullptr) return;
        SceneObject* object = &self->object();
        if (receiver == 1) {
            RigidBody* body = self->attached_rigid_body();
            // When the body sits on the collider's own object, that object was told in the first
            // round and must not hear twice.
            if (body == nullptr || &body->object() == object) return;
            object = &body->object();
        }
        switch (event.kind) {
            case ContactKind::trigger_enter:
                world.send_on_trigger_enter(*object, *touched);
                break;
            case ContactKind::trigger_stay:
                world.send_on_trigger_stay(*object, *touched);
                break;
            case ContactKind::trigger_exit:
                world.send_on_trigger_exit(*object, *touched);
                break;
            case ContactKind::collision_enter:
            case ContactKind::collision_exit: {
                // Built anew for each receiver from the pointers just looked up; its span views
                // the local points, and only the first point_count of them.
                const Collision collision{*touched, touched->object(), touched->attached_rigid_body(),
                                          to_a ? event.relative_velocity : -event.relative_velocity,
                                          std::span<const ContactPoint>(points.data(), event.point_count)};
                if (event.kind == ContactKind::collision_enter)
                    world.send_on_collision_enter(*object, collision);
                else
                    world.send_on_collision_exit(*object, collision);
                break;
            }
        }
    }
}

}  // namespace engine
