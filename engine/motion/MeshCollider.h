#pragma once

#include <vector>

#include "engine/math/Quat.h"
#include "engine/motion/Collider.h"

namespace engine {

// One block of a mesh collider, in its object's frame.
struct MeshBox {
    Vec3 center;
    Vec3 size{1, 1, 1};
    Quat rotation = Quat::identity();
};

// Static level geometry: a triangle mesh made of the blocks it lists. It
// stays where its object is even under a rigid body (meshes do not move with
// bodies); mark it walkable for navigation agents to walk on its tops.
class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider, Collider)
public:
    static void bind(Binder<MeshCollider>& b);

    const std::vector<MeshBox>& boxes() const noexcept { return boxes_; }

protected:
    ColliderShape shape(const Vec3& scale) const override;
    bool follows_bodies() const noexcept override { return false; }

private:
    std::vector<MeshBox> boxes_;
};

}  // namespace engine
