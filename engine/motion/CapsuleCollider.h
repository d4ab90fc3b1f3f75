#pragma once

#include <array>
#include <string_view>

#include "engine/motion/Collider.h"

namespace engine {

constexpr std::array<std::string_view, 3> enum_names(CapsuleShape::Axis) { return {"x", "y", "z"}; }

// A capsule about `center` along its object's x, y or z axis (`direction`);
// `height` is the full length, caps included. Its radius follows the larger
// scale across the axis, its height the scale along it.
class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider, Collider)
public:
    static void bind(Binder<CapsuleCollider>& b);

    float radius() const noexcept { return radius_; }
    void set_radius(float radius);
    float height() const noexcept { return height_; }
    CapsuleShape::Axis direction() const noexcept { return direction_; }
    void set_center(const Vec3& center);

protected:
    ColliderShape shape(const Vec3& scale) const override;
    Vec3 center() const override { return center_; }

private:
    Vec3 center_;
    float radius_ = CapsuleShape{}.radius;
    float height_ = CapsuleShape{}.height;
    CapsuleShape::Axis direction_ = CapsuleShape{}.direction;
};

}  // namespace engine
