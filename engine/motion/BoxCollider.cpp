/*
 * Gives content the box's two fields and builds its scaled shape; each setter stores its value
 * first and then calls reshape(), which reads the stored fields.
 */
#include "engine/motion/BoxCollider.h"

#include "engine/binding/Binder.h"
#include "engine/motion/Poses.h"

namespace engine {

void BoxCollider::bind(Binder<BoxCollider>& b) {
    b.purpose("A box-shaped collider about a centre in its object's frame");
    b.field("center", &BoxCollider::center_, "the middle of the box in the object's frame, in metres");
    b.field("size", &BoxCollider::size_, "the box's width, height and depth in metres, before the object's scale");
}

void BoxCollider::set_size(const Vec3& size) {
    size_ = size;
    reshape();
}

void BoxCollider::set_center(const Vec3& center) {
    center_ = center;
    reshape();
}

// Edge lengths come out positive even under a mirroring scale: size (1, 2, 1) at scale (-2, 1, 1)
// gives (2, 2, 1).
ColliderShape BoxCollider::shape(const Vec3& scale) const { return BoxShape{abs(engine::scale(size_, scale))}; }

}  // namespace engine
