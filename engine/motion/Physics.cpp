/*
 * Answers rays and sphere overlaps by asking the physics world, then turns the ids and user values
 * it returns into components. Queries look the scene up with find and come back empty when there
 * is none; set_gravity alone makes one. Raw results pass through scratch lists held by the runtime
 * before they reach the caller's list.
 */
#include "engine/motion/Physics.h"

#include "engine/content/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/Collider.h"
#include "engine/motion/PhysicsScene.h"
#include "engine/motion/RigidBody.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// Gives nothing when the user value no longer leads to a collider. The transform is filled in last
// because it depends on the body found: for a collider on a child of a moving body, object is the
// child while transform is the body's.
std::optional<RaycastHit> resolve(const PhysicsScene& scene, const RayHit& hit) {
    Collider* collider = scene.collider(hit.user);
    if (collider == nullptr) return std::nullopt;
    RaycastHit found{hit.point,           hit.normal, hit.distance, collider, scene.owner(hit.body),
                     &collider->object(), nullptr};
    found.transform = found.rigid_body != nullptr ? &found.rigid_body->transform() : &collider->transform();
    return found;
}

// Scratch lists kept per runtime, so a query every frame allocates nothing once warm.
struct QueryScratch {
    std::vector<RayHit> hits;
    std::vector<ColliderId> colliders;
};

}  // namespace

LayerMask Physics::default_raycast_layers(const Runtime& runtime) noexcept {
    return runtime.content().layers().default_query_mask();
}

LayerMask Physics::layer_mask(const Runtime& runtime, std::span<const std::string> names) {
    return runtime.content().layers().mask(names);
}

std::optional<RaycastHit> Physics::raycast(Runtime& runtime, const Ray& ray, float max_distance) {
    return raycast(runtime, ray, max_distance, default_raycast_layers(runtime));
}

std::optional<RaycastHit> Physics::raycast(Runtime& runtime, const Ray& ray, float max_distance, LayerMask mask,
                                           QueryTriggers triggers) {
    const PhysicsScene* scene = PhysicsScene::find(runtime);
    if (scene == nullptr) return std::nullopt;
    const std::optional<RayHit> hit = scene->world().raycast(ray, max_distance, mask, triggers);
    return hit ? resolve(*scene, *hit) : std::nullopt;
}

void Physics::raycast_all(Runtime& runtime, const Ray& ray, float max_distance, LayerMask mask,
                          std::vector<RaycastHit>& hits, QueryTriggers triggers) {
    // Cleared before the scene is looked up, so an early return cannot leave the hits of an
    // earlier query in the list.
    hits.clear();
    const PhysicsScene* scene = PhysicsScene::find(runtime);
    if (scene == nullptr) return;
    std::vector<RayHit>& found = runtime.class_state<QueryScratch>().hits;
    scene->world().raycast_all(ray, max_distance, mask, found, triggers);
    // Hits that do not resolve are dropped and the rest keep the world's order, so the list can be
    // shorter than what the world found.
    for (const RayHit& hit : found)
        if (const auto resolved = resolve(*scene, hit)) hits.push_back(*resolved);
}

void Physics::overlap_sphere(Runtime& runtime, const Vec3& center, float radius, LayerMask mask,
                             std::vector<Collider*>& colliders, QueryTriggers triggers) {
    colliders.clear();
    const PhysicsScene* scene = PhysicsScene::find(runtime);
    if (scene == nullptr) return;
    std::vector<ColliderId>& found = runtime.class_state<QueryScratch>().colliders;
    scene->world().overlap_sphere(center, radius, mask, found, triggers);
    // The world answers with ids, and the user value in each one's settings leads back to the
    // component.
    for (const ColliderId id : found)
        if (Collider* collider = scene->collider(scene->world().collider_settings(id).user))
            colliders.push_back(collider);
}

// A scene starts from these same defaults apart from its step length, so the answer does not
// change when one is made.
Vec3 Physics::gravity(Runtime& runtime) {
    const PhysicsScene* scene = PhysicsScene::find(runtime);
    return scene != nullptr ? scene->world().gravity() : PhysicsSettings{}.gravity;
}

// Makes the scene if need be, so that gravity set before the first body exists is not lost.
void Physics::set_gravity(Runtime& runtime, const Vec3& gravity) {
    PhysicsScene::of(runtime).world().set_gravity(gravity);
}

}  // namespace engine
