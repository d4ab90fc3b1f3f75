#pragma once

#include <cstdint>

#include "engine/core/TransformBlock.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class SceneObject;
class TransformPool;

enum class Space { self, world };

// Position, rotation and scale of a scene object relative to its parent.
// The hierarchy itself lives in SceneObject; world values are derived on
// demand from the parent chain, so there is no cache to invalidate.
//
// Every write, and every change of parent, stamps the transform with its
// world's transform clock, which moves on each time it is read. Whoever keeps
// something in step with transforms (physics, navigation, the pose trace)
// reads the clock once and later asks changed_since: a write after that
// reading is stamped later than it, one before it is not. No list of moved
// objects is kept, and a stamp is a store of the clock, which the block
// holds for all its transforms: a loop that turns thousands of objects
// carries no increment from one to the next.
//
// The world's TransformPool makes transforms; their fields other than the
// rotation lie beside them in their TransformBlock.
class Transform {
public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const noexcept { return *block().owners[index()]; }
    Transform* parent() const noexcept;

    const Vec3& local_position() const noexcept { return block().positions[index()]; }
    const Quat& local_rotation() const noexcept { return local_rotation_; }
    const Vec3& local_scale() const noexcept { return block().scales[index()]; }
    Vec3 local_euler_angles() const { return local_rotation_.euler(); }
    void set_local_position(const Vec3& position) noexcept {
        block().positions[index()] = position;
        touch();
    }
    void set_local_rotation(const Quat& rotation) noexcept {
        local_rotation_ = rotation;
        touch();
    }
    void set_local_scale(const Vec3& scale) noexcept {
        block().scales[index()] = scale;
        touch();
    }
    void set_local_euler_angles(const Vec3& degrees) { set_local_rotation(Quat::from_euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossy_scale() const;
    Vec3 euler_angles() const { return rotation().euler(); }
    void set_position(const Vec3& position);
    void set_rotation(const Quat& rotation);
    void set_euler_angles(const Vec3& degrees) { set_rotation(Quat::from_euler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

    Vec3 transform_point(const Vec3& local) const;
    Vec3 inverse_transform_point(const Vec3& world) const;

    void translate(const Vec3& offset, Space space = Space::self);
    void rotate(const Vec3& euler_degrees, Space space = Space::self);
    void look_at(const Vec3& target, const Vec3& world_up = Vec3{0, 1, 0});
    void look_at(const Transform& target, const Vec3& world_up = Vec3{0, 1, 0}) { look_at(target.position(), world_up); }

    // Whether this transform or an ancestor below `stop` (the whole chain
    // when null) was written after the clock read `since`.
    bool changed_since(std::uint64_t since, const Transform* stop = nullptr) const noexcept;

private:
    friend class World;
    friend class TransformPool;
    Transform() = default;
    ~Transform() = default;

    TransformBlock& block() const noexcept { return TransformBlock::of(this); }
    std::size_t index() const noexcept { return block().index_of(this); }
    void touch() noexcept { version_ = *block().clock; }

    Quat local_rotation_ = Quat::identity();
    std::uint64_t version_ = 0;  // the clock at the last write or change of parent
};

static_assert(sizeof(Transform) == TransformBlock::transform_size, "a transform is its rotation and its stamp");

}  // namespace engine
