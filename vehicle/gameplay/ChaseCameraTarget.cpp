/*
 * Fills in a missing chase target once, at start. A target that is already set is kept, and when
 * no object carries the player tag the camera is left unassigned without an error.
 */
#include "vehicle/gameplay/ChaseCameraTarget.h"

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/VehicleCamera.h"
#include "vehicle/gameplay/VehicleTags.h"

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
