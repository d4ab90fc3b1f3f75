/*
 * Exposes three per-vehicle camera settings for binding, which
 * VehicleCamera::FollowWithOwnSettings copies into the camera.
 */
#include "vehicle/gameplay/VehicleCameraConfig.h"

#include "engine/binding/Binder.h"

void VehicleCameraConfig::bind(engine::Binder<VehicleCameraConfig>& b) {
    b.field("distance", &VehicleCameraConfig::distance);
    b.field("height", &VehicleCameraConfig::height);
    b.field("reverseCam", &VehicleCameraConfig::reverseCam);
}
