/*
 * Runs once at start and gives the VehicleCamera beside it a vehicle to follow. A camera that
 * already has a playerCar is left alone, and a scene with no tagged vehicle is passed over
 * silently; only a missing camera component is logged as an error.
 */
#include "vehicle/gameplay/ChaseCameraTarget.h"

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/VehicleCamera.h"
#include "vehicle/gameplay/VehicleTags.h"

void ChaseCameraTarget::bind(engine::Binder<ChaseCameraTarget>& b) {
    b.purpose("Points the chase camera at the vehicle tagged \"Player\" at start, with that vehicle's own camera settings, where the spawner leaves the camera unassigned");
}

void ChaseCameraTarget::start() {
    VehicleCamera* camera = object().get_component<VehicleCamera>();
    if (camera == nullptr) {
        log().error(describe() + ": no VehicleCamera on this object to point");
        return;
    }
    if (camera->playerCar) return;
    engine::SceneObject* vehicle = runtime().find_with_tag(vehicle_tags::Player);
    if (vehicle == nullptr) return;
    camera->FollowWithOwnSettings(*vehicle);
}
