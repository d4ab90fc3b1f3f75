#pragma once

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RayHit.h"

namespace engine {

class Collider;
class RigidBody;
class Runtime;
class SceneObject;
class Transform;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;  // facing the ray's origin
    float distance = 0.0f;
    Collider* collider = nullptr;
    RigidBody* rigid_body = nullptr;  // the body the collider moves with, or null
    SceneObject* object = nullptr;    // the collider's object
    // The body's transform when the collider moves with one, else the collider's own.
    Transform* transform = nullptr;
};

// The queries of game code against the runtime's physics. Masks select the
// colliders' layers; the default one is every layer but "Ignore Raycast". A
// ray from inside a shape does not hit that shape. Pointers in the results
// are good for the current call, as any raw pointer to a component is. In a
// game where nothing has needed physics the queries find nothing and make no
// world.
class Physics {
public:
    Physics() = delete;

    static LayerMask default_raycast_layers(const Runtime& runtime) noexcept;
    // The mask of the layers named; throws std::invalid_argument naming an unknown one.
    static LayerMask layer_mask(const Runtime& runtime, std::span<const std::string> names);

    static std::optional<RaycastHit> raycast(Runtime& runtime, const Ray& ray,
                                             float max_distance = std::numeric_limits<float>::infinity());
    static std::optional<RaycastHit> raycast(Runtime& runtime, const Ray& ray, float max_distance, LayerMask mask,
                                             QueryTriggers triggers = QueryTriggers::collide);
    // Replaces hits with every collider the ray crosses, nearest first.
    static void raycast_all(Runtime& runtime, const Ray& ray, float max_distance, LayerMask mask,
                            std::vector<RaycastHit>& hits, QueryTriggers triggers = QueryTriggers::collide);
    // Replaces colliders with those overlapping the sphere, in creation order.
    static void overlap_sphere(Runtime& runtime, const Vec3& center, float radius, LayerMask mask,
                               std::vector<Collider*>& colliders, QueryTriggers triggers = QueryTriggers::collide);

    static Vec3 gravity(Runtime& runtime);
    static void set_gravity(Runtime& runtime, const Vec3& gravity);
};

}  // namespace engine
