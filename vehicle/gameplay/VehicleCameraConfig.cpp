/*
 * Binds the chase camera's three settings by name, each with its description; nothing here
 * computes with them, so a field keeps its default until something writes it.
 */
#include "vehicle/gameplay/VehicleCameraConfig.h"

#include "engine/binding/Binder.h"

void VehicleCameraConfig::bind(engine::Binder<VehicleCameraConfig>& b) {
    b.purpose("How the chase camera follows this vehicle where a scene takes the vehicle's own view");
    b.field("distance", &VehicleCameraConfig::distance, "metres behind the vehicle");
    b.field("height", &VehicleCameraConfig::height, "metres above the vehicle");
    b.field("reverseCam", &VehicleCameraConfig::reverseCam,
            "whether the camera swings round in front while the vehicle reverses");
}
