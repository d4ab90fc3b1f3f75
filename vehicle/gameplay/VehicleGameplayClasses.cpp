#include "vehicle/gameplay/VehicleGameplayClasses.h"

#include "engine/binding/ClassRegistry.h"
#include "vehicle/gameplay/CamOrbit.h"
#include "vehicle/gameplay/CoinsPooling.h"
#include "vehicle/gameplay/CollectableObjets.h"
#include "vehicle/gameplay/DisplayTotal.h"
#include "vehicle/gameplay/HighwayHandler.h"
#include "vehicle/gameplay/InterstitialRequest.h"
#include "vehicle/gameplay/MagicBox.h"
#include "vehicle/gameplay/RoadPooling.h"
#include "vehicle/gameplay/TrafficCarController.h"
#include "vehicle/gameplay/TrafficPooling.h"
#include "vehicle/gameplay/VehicleCamera.h"
#include "vehicle/gameplay/VehicleCameraConfig.h"

void register_vehicle_gameplay_classes(engine::ClassRegistry& registry) {
    registry.add<TrafficCarController>();
    registry.add<TrafficPooling>();
    registry.add<RoadPooling>();
    registry.add<CoinsPooling>();
    registry.add<HighwayHandler>();
    registry.add<CollectableObjets>();
    registry.add<MagicBox>();
    registry.add<DisplayTotal>();
    registry.add<VehicleCameraConfig>();
    registry.add<VehicleCamera>();
    registry.add<CamOrbit>();
    registry.add<InterstitialRequest>();
}
