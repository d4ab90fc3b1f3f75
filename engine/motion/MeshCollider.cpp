/*
 * Builds a single triangle mesh from the listed blocks, with the object's scale already in its
 * vertices. Block centres are offsets from the object's origin, so the collider keeps the base
 * class's zero centre.
 */
#include "engine/motion/MeshCollider.h"

#include <utility>

#include "engine/binding/Binder.h"
#include "engine/math/BoxTriangles.h"
#include "engine/motion/MotionFields.h"
#include "engine/motion/Poses.h"

namespace engine {

void MeshCollider::bind(Binder<MeshCollider>& b) {
    b.purpose("Static level geometry made of the blocks it lists");
    b.field("boxes", &MeshCollider::boxes_,
            "the blocks, each a centre, size in metres and rotation in the object's frame")
        .required();
}

ColliderShape MeshCollider::shape(const Vec3& scale) const {
    MeshShape mesh;
    mesh.vertices.reserve(boxes_.size() * 8);
    mesh.indices.reserve(boxes_.size() * BoxTriangles::indices.size());
    // A mirroring scale turns every face inside out; the winding turns with it.
    const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
    for (const MeshBox& box : boxes_) {
        // Indices count from the block's own first corner; with eight corners a block, the third
        // block starts at 16.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        // The corner is rotated before it is scaled, so an uneven scale skews a turned block just
        // as it would skew the object's own geometry.
        for (const Vec3& corner : BoxTriangles(abs(box.size)).corners)
            mesh.vertices.push_back(engine::scale(box.center + box.rotation * corner, scale));
        for (std::size_t i = 0; i < BoxTriangles::indices.size(); i += 3) {
            mesh.indices.push_back(base + BoxTriangles::indices[i]);
            // At scale (-1, 1, 1) a triple 0, 1, 2 goes in as 0, 2, 1. Two negative factors cancel
            // out, so (-1, -1, 1) keeps the order.
            mesh.indices.push_back(base + BoxTriangles::indices[mirrored ? i + 2 : i + 1]);
            mesh.indices.push_back(base + BoxTriangles::indices[mirrored ? i + 1 : i + 2]);
        }
    }
    return mesh;
}

}  // namespace engine
