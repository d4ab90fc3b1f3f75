/*
 * Places the camera rig behind a vehicle in two stages per frame. update refreshes the cached
 * rigid body, eases tiltAngle towards the sideways slide and sets the field of view; late_update
 * then reads that body and tiltAngle to place and turn the rig. Without a vehicle or its body the
 * rig stays where it is. Yaw and height are eased from the rig's own current transform, so
 * anything else that moves the rig also changes where the easing continues from.
 */
#include "vehicle/gameplay/VehicleCamera.h"

#include "engine/binding/Binder.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/VehicleCameraConfig.h"

namespace {

// Speeds times this, over 150, reach the widest view: 50 units a second.
constexpr float fovSpeedFactor = 3.0f;
constexpr float fovFullSpeed = 150.0f;
constexpr float tiltTargetLimit = 35.0f;
// Tighter than tiltTargetLimit: after a hard slide tiltAngle can stand above 10, and the roll then
// stays at its limit until tiltAngle has eased back below it.
constexpr float rollLimit = 10.0f;
// Local forward speed times 3 below this counts as reversing (-2/3 unit a second).
constexpr float reverseThreshold = -2.0f;

}  // namespace

void VehicleCamera::bind(engine::Binder<VehicleCamera>& b) {
    b.purpose("The chase camera: follows the vehicle with damped yaw and height, widens with speed");
    b.field("playerCar", &VehicleCamera::playerCar, "the vehicle followed");
    b.field("distance", &VehicleCamera::distance, "metres behind the vehicle");
    b.field("height", &VehicleCamera::height, "metres above the vehicle");
    b.field("heightOffset", &VehicleCamera::heightOffset, "metres above the vehicle's origin the camera looks at");
    b.field("heightDamping", &VehicleCamera::heightDamping, "how fast the height follows, per second");
    b.field("rotationDamping", &VehicleCamera::rotationDamping, "how fast the yaw follows, per second");
    b.field("minimumFOV", &VehicleCamera::minimumFOV, "degrees of field of view at rest");
    b.field("maximumFOV", &VehicleCamera::maximumFOV, "degrees of field of view at full speed");
    b.field("reverseCam", &VehicleCamera::reverseCam,
            "whether the camera swings round to face the vehicle while it reverses");
    b.field("highwayCam", &VehicleCamera::highwayCam,
            "keeps to the line x = 0 and its own rotation, following only along z and in height");
}

// The vehicle is followed even when this returns false; only distance, height and reverseCam
// depend on the config.
bool VehicleCamera::FollowWithOwnSettings(engine::SceneObject& vehicle) {
    playerCar = &vehicle;
    const auto* config = vehicle.get_component<VehicleCameraConfig>();
    if (config == nullptr) return false;
    distance = config->distance;
    height = config->height;
    reverseCam = config->reverseCam;
    return true;
}

void VehicleCamera::start() {
    if (playerCar) playerRigid = playerCar->get_component<engine::RigidBody>();
}

void VehicleCamera::update() {
    engine::SceneObject* car = playerCar.get();
    if (car == nullptr) return;
    engine::RigidBody* body = car->get_component<engine::RigidBody>();
    // Catches a change of playerCar after start, so that late_update does not go on reading the
    // previous vehicle's body.
    if (playerRigid.get() != body) playerRigid = body;
    if (body == nullptr) return;

    const float dt = static_cast<float>(runtime().time().delta_time());
    const engine::Vec3 velocity = body->velocity();
    const engine::Vec3 local = car->transform().rotation().inverse() * velocity;
    // The target is minus twice the sideways speed in the vehicle's own frame: sliding at 5 along
    // local x aims for -10 degrees, and from 17.5 on the limit holds.
    tiltAngle = engine::lerp(tiltAngle, engine::clamp(-2.0f * local.x, -tiltTargetLimit, tiltTargetLimit), 2.0f * dt);

    // With the defaults, 25 units a second gives 25 * 3 / 150 = 0.5, so 60 degrees. The whole
    // velocity counts, sideways and vertical parts included.
    if (auto* camera = object().get_component_in_children<engine::Camera>())
        camera->set_field_of_view(
            engine::lerp(minimumFOV, maximumFOV, velocity.length() * fovSpeedFactor / fovFullSpeed));
}

void VehicleCamera::late_update() {
    engine::SceneObject* car = playerCar.get();
    engine::RigidBody* body = playerRigid.get();
    if (car == nullptr || body == nullptr) return;

    const engine::Transform& target = car->transform();
    const engine::Vec3 local = body->transform().rotation().inverse() * body->velocity();
    float wantedYaw = target.euler_angles().y;
    // A local forward speed of -1 gives -3 and swings the view round; -0.5 gives -1.5 and does
    // not, so a slight roll backwards leaves the camera behind.
    if (local.z * fovSpeedFactor < reverseThreshold && reverseCam) wantedYaw += 180.0f;
    const engine::Vec3 carPosition = target.position();
    const float wantedHeight = carPosition.y + height;

    engine::Transform& rig = transform();
    const float dt = static_cast<float>(runtime().time().delta_time());
    const float yaw = engine::lerp_angle(rig.euler_angles().y, wantedYaw, rotationDamping * dt);
    const float y = engine::lerp(rig.position().y, wantedHeight, heightDamping * dt);
    // Only the angle lags: the offset is taken from the vehicle's current position, so the level
    // distance to it stays at `distance` while the yaw catches up.
    const engine::Vec3 behind =
        carPosition - engine::Quat::angle_axis(yaw, engine::Vec3::up()) * engine::Vec3::forward() * distance;

    // Returns before look_at and the roll, which would overwrite the rig's own rotation.
    if (highwayCam) {
        rig.set_position({0.0f, y, behind.z});
        return;
    }
    rig.set_position({behind.x, y, behind.z});
    rig.look_at(carPosition + engine::Vec3::up() * heightOffset);
    // Read after look_at, which aims from the position just set; pitch and yaw are kept and only
    // the roll is replaced.
    const engine::Vec3 look = rig.euler_angles();
    rig.set_euler_angles({look.x, look.y, engine::clamp(tiltAngle, -rollLimit, rollLimit)});
}
