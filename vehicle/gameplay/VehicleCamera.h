#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/RigidBody.h"

namespace engine {
template <class T>
class Binder;
}

// The chase camera of the gameplay scenes, on the camera rig (the camera
// itself may be a child). It follows `playerCar` from behind with damped yaw
// and height, swings round to face the vehicle while it reverses, widens the
// view with speed and rolls a little when the vehicle slides. With
// `highwayCam` it keeps to the world line x = 0 and its own rotation, and
// only follows the vehicle along z and in height.
class VehicleCamera : public engine::Component {
    ENGINE_COMPONENT(VehicleCamera, engine::Component)
public:
    static void bind(engine::Binder<VehicleCamera>& b);

    engine::Ref<engine::SceneObject> playerCar;
    engine::Ref<engine::RigidBody> playerRigid;
    float distance = 10.0f;
    float height = 5.0f;
    float heightOffset = 0.75f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    float minimumFOV = 50.0f;
    float maximumFOV = 70.0f;
    float tiltAngle = 0.0f;
    bool reverseCam = true;
    bool highwayCam = false;

    // Follows `vehicle` with the settings of its VehicleCameraConfig; false,
    // keeping the camera's own settings, when it has none.
    bool FollowWithOwnSettings(engine::SceneObject& vehicle);

    void start() override;
    void update() override;
    void late_update() override;
};
