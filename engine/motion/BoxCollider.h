#pragma once

#include "engine/motion/Collider.h"

namespace engine {

// A box of full edge lengths `size` about `center`, in its object's frame.
class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider, Collider)
public:
    static void bind(Binder<BoxCollider>& b);

    const Vec3& size() const noexcept { return size_; }
    void set_size(const Vec3& size);
    void set_center(const Vec3& center);

protected:
    ColliderShape shape(const Vec3& scale) const override;
    Vec3 center() const override { return center_; }

private:
    Vec3 center_;
    Vec3 size_{1, 1, 1};
};

}  // namespace engine
