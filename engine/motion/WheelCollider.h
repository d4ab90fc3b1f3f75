#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/motion/LayerSet.h"
#include "engine/physics/PhysicsIds.h"
#include "engine/physics/Pose.h"
#include "engine/physics/WheelSettings.h"

namespace engine {

template <class T>
class Binder;
template <class T>
class Roster;
class Collider;
class PhysicsScene;
class RigidBody;

// Where a grounded wheel touches, and how hard.
struct WheelGroundHit {
    Vec3 point;
    Vec3 normal;
    Vec3 forward_dir;
    Vec3 sideways_dir;
    float force = 0.0f;  // suspension load, newtons
    float forward_slip = 0.0f;
    float sideways_slip = 0.0f;
    Collider* collider = nullptr;  // what it stands on
};

// A wheel of the rigid body on its object or the nearest ancestor: a
// suspension ray along the body's down axis from `center` (in this object's
// frame), a spring and damper, and tyre grip along friction curves. Code
// drives it with motor and brake torques (newton-metres) and steers it in
// degrees (positive turns right). Radius and suspension travel follow the
// object's scale. A wheel with no body above it does nothing.
class WheelCollider : public Component {
    ENGINE_COMPONENT(WheelCollider, Component)
public:
    static void bind(Binder<WheelCollider>& b);

    // As content sets them, before the object's scale.
    float radius() const noexcept { return radius_; }
    float suspension_distance() const noexcept { return suspension_distance_; }
    const Vec3& center() const noexcept { return center_; }

    float motor_torque() const noexcept { return motor_torque_; }
    void set_motor_torque(float torque);
    float brake_torque() const noexcept { return brake_torque_; }
    void set_brake_torque(float torque);
    float steer_angle() const noexcept { return steer_angle_; }
    void set_steer_angle(float degrees);

    bool is_grounded() const;
    std::optional<WheelGroundHit> ground_hit() const;
    // The wheel's centre and turn: body, then steering, then spin.
    Pose world_pose() const;
    float rpm() const;

    RigidBody* attached_rigid_body() const noexcept;

    void on_enable() override;
    void start() override;
    void on_disable() override;

private:
    friend class Roster<WheelCollider>;
    friend class PhysicsScene;
    friend class RigidBody;

    WheelSettings settings(const RigidBody& body) const;
    // Hangs it on the body it should hang on now, if that changed.
    void refresh_body();
    // Keeps its place on the body where its transform says.
    void follow_transform(std::uint64_t since);
    // Hangs it afresh.
    void replace();
    void hang(RigidBody* body);
    const WheelState* state() const;

    float radius_ = WheelSettings{}.radius;
    float suspension_distance_ = WheelSettings{}.suspension_distance;
    float spring_ = WheelSettings{}.spring;
    float damper_ = WheelSettings{}.damper;
    float mass_ = WheelSettings{}.mass;
    Vec3 center_;
    FrictionCurve forward_friction_ = WheelSettings{}.forward_friction;
    FrictionCurve sideways_friction_ = WheelSettings{}.sideways_friction;
    LayerSet ground_;
    float motor_torque_ = 0.0f;
    float brake_torque_ = 0.0f;
    float steer_angle_ = 0.0f;

    PhysicsScene* scene_ = nullptr;  // set while it is enabled
    WheelId id_;
    Ref<RigidBody> body_;
    std::uint64_t synced_ = 0;
    std::size_t slot_ = 0;
};

}  // namespace engine
