#pragma once

#include <span>

#include "engine/math/Vec3.h"
#include "engine/physics/ContactEvent.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

// What on_collision_enter and on_collision_exit receive: the other side of
// the contact, seen from the receiver. It is good for the call only, like
// any raw reference to another object.
struct Collision {
    Collider& collider;     // the other collider
    SceneObject& object;    // its object
    RigidBody* rigid_body;  // its body, or null when it is static
    // The receiver's velocity less the other's, just before the step.
    Vec3 relative_velocity;
    // Where they touch; normals point from the other collider towards the
    // receiver. Empty on exit.
    std::span<const ContactPoint> contacts;
};

}  // namespace engine
