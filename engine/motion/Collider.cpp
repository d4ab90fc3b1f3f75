/*
 * Keeps a collider's entry in the physics world in step with its object. Enabling works out the
 * body it rides on, its pose, scale and layer, and adds it; disabling takes it out. In between,
 * the stored pose, scale, layer and body are what the world was last told, and updates send over
 * just what differs from them. A non-null scene_ means the collider is in the world, which
 * refresh_body(), move_to(), follow_transform() and replace() take for granted.
 */
#include "engine/motion/Collider.h"

#include <algorithm>

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/motion/PhysicsScene.h"
#include "engine/motion/Poses.h"
#include "engine/motion/RigidBody.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// The rigid body an object's colliders and wheels move with: the first
// enabled one on it or up its parents.
RigidBody* nearest_body(SceneObject& object, bool with_a_body) {
    // With `with_a_body` set, an enabled body that has no id yet is passed over and the search
    // goes on up the parents.
    for (SceneObject* at = &object; at != nullptr; at = at->parent())
        if (RigidBody* body = at->get_component<RigidBody>(); body != nullptr && body->enabled())
            if (!with_a_body || body->id()) return body;
    return nullptr;
}

}  // namespace

void Collider::bind(Binder<Collider>& b) {
    b.purpose("The shape of an object for physics, moving with the rigid body above it or static");
    b.field("is_trigger", &Collider::is_trigger_,
            "whether it reports overlaps and pushes nothing, instead of colliding");
    b.field("walkable", &Collider::walkable_, "whether navigation agents may walk on it, when static");
}

RigidBody* Collider::attached_rigid_body() const noexcept { return body_.get(); }

ColliderShape Collider::world_shape() const { return shape(transform().lossy_scale()); }

// Counts an enabled body even before it has an id, unlike placement(), which needs an id to attach
// to.
bool Collider::is_static() const { return !follows_bodies() || nearest_body(object(), false) == nullptr; }

Pose Collider::shape_pose() const {
    const Pose pose = world_pose(transform());
    // The centre is scaled before the pose rotates and moves it, as a pose carries no scale:
    // centre (0, 1, 0) at scale 2 on an unrotated object at (5, 0, 0) lands at (5, 2, 0).
    return {pose.transform_point(scale(center(), transform().lossy_scale())), pose.rotation};
}

// Reads the stored scale_ and layer_, not the live ones, so callers update those first.
ColliderSettings Collider::settings() const {
    ColliderSettings s;
    s.shape = shape(scale_);
    s.center = scale(center(), scale_);
    s.is_trigger = is_trigger_;
    s.layer = layer_;
    s.user = PhysicsScene::user_of(*this);
    return s;
}

Collider::Placement Collider::placement() const {
    RigidBody* body = follows_bodies() ? nearest_body(object(), true) : nullptr;
    if (body == nullptr) return {nullptr, world_pose(transform())};
    // On the body's own object it sits at the body's origin exactly, which
    // spares the body a compound shape.
    if (&body->object() == &object()) return {body, Pose{}};
    return {body, relative_pose(world_pose(body->transform()), world_pose(transform()))};
}

void Collider::on_enable() {
    PhysicsScene& scene = PhysicsScene::of(runtime());
    const Placement placed = placement();
    pose_ = placed.pose;
    scale_ = transform().lossy_scale();
    layer_ = object().layer();
    id_ = scene.world().add_collider(settings(), pose_, placed.body != nullptr ? placed.body->id() : BodyId{});
    body_ = placed.body;
    scene_ = &scene;
    // The pose and scale just taken cover every change up to this clock value, so
    // follow_transform() need not repeat them.
    synced_ = object().world().transform_clock();
    scene.add(*this);
}

void Collider::on_disable() {
    if (scene_ == nullptr) return;
    scene_->remove(*this);
    scene_->world().remove_collider(id_);
    scene_ = nullptr;
    id_ = {};
    body_.reset();
}

void Collider::reshape() {
    // Outside the world there is nothing to tell; on_enable() reads the fields afresh.
    if (scene_ != nullptr) scene_->world().set_collider_settings(id_, settings());
}

void Collider::refresh_body() {
    const Placement placed = placement();
    // Acts on a change of body alone; a pose that changed under the same body is left to
    // follow_transform().
    if (placed.body != body_.get()) move_to(placed);
}

void Collider::move_to(const Placement& placed) {
    scene_->world().set_collider_body(id_, placed.body != nullptr ? placed.body->id() : BodyId{}, placed.pose);
    body_ = placed.body;
    pose_ = placed.pose;
}

void Collider::follow_transform(std::uint64_t since) {
    const int layer = object().layer();
    if (layer != layer_) {
        layer_ = layer;
        reshape();
    }
    // Its body's own transform and those above it move the body, which
    // carries the collider along: only the chain below the body counts here.
    const RigidBody* body = body_.get();
    // The later of the two clocks counts: with `since` 10 and synced_ 14, a change at 12 is
    // already in the stored pose and is skipped.
    if (transform().changed_since(std::max(since, synced_), body != nullptr ? &body->transform() : nullptr)) replace();
}

void Collider::replace() {
    synced_ = object().world().transform_clock();
    const Vec3 lossy = transform().lossy_scale();
    // The scale changes both the shape and its centre offset, and scale_ must be set before
    // reshape() because settings() reads it.
    if (lossy != scale_) {
        scale_ = lossy;
        reshape();
    }
    const Placement placed = placement();
    if (placed.body != body_.get()) {
        // A change of body sends the pose along with it, so the pose is compared only when the
        // body stayed the same.
        move_to(placed);
    } else if (!(placed.pose == pose_)) {
        scene_->world().set_collider_pose(id_, placed.pose);
        pose_ = placed.pose;
    }
}

}  // namespace engine
