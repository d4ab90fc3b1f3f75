#pragma once

#include "engine/motion/Collider.h"

namespace engine {

// A sphere about `center`; under a non-uniform scale its radius follows the
// largest axis.
class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider, Collider)
public:
    static void bind(Binder<SphereCollider>& b);

    float radius() const noexcept { return radius_; }
    void set_radius(float radius);
    void set_center(const Vec3& center);

protected:
    ColliderShape shape(const Vec3& scale) const override;
    Vec3 center() const override { return center_; }

private:
    Vec3 center_;
    float radius_ = 0.5f;
};

}  // namespace engine
