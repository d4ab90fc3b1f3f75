#include "vehicle/gameplay/VehicleGameplayClasses.h"

#include "engine/binding/ClassRegistry.h"
#include "vehicle/gameplay/CamOrbit.h"
#include "vehicle/gameplay/InterstitialRequest.h"
#include "vehicle/gameplay/VehicleCamera.h"
#include "vehicle/gameplay/VehicleCameraConfig.h"

void register_vehicle_gameplay_classes(engine::ClassRegistry& registry) {
    registry.add<VehicleCameraConfig>();
    registry.add<VehicleCamera>();
    registry.add<CamOrbit>();
    registry.add<InterstitialRequest>();
}
