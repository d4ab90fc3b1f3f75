#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "engine/math/Vec3.h"

namespace engine {

// Shape sizes are final world units: a component multiplies its fields by
// its object's scale before handing them over.
struct BoxShape {
    Vec3 size{1, 1, 1};  // full edge lengths
};

struct SphereShape {
    float radius = 0.5f;
};

// Along the local X, Y or Z axis; height is the full length, caps included
// (a height below twice the radius gives a sphere).
struct CapsuleShape {
    enum class Axis : std::uint8_t { x, y, z };
    float radius = 0.5f;
    float height = 2.0f;
    Axis direction = Axis::y;
};

// Level geometry for static colliders only. Front faces have (b - a) x (c - a)
// pointing out: clockwise seen from the front in this engine's left-handed
// frame. Collisions and rays see both faces.
struct MeshShape {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};

using ColliderShape = std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape>;

struct ColliderSettings {
    ColliderShape shape = BoxShape{};
    Vec3 center;  // the shape's centre in the collider's own frame
    // Reports overlaps and pushes nothing.
    bool is_trigger = false;
    // The layer queries and triggers see it on (a body's solid colliders
    // collide as the body's layer).
    int layer = 0;
    // Given back in hits and contact events, so the caller can find its
    // component without a lookup.
    std::uint64_t user = 0;
};

}  // namespace engine
