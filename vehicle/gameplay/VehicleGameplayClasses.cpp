#include "vehicle/gameplay/VehicleGameplayClasses.h"

#include "engine/binding/ClassRegistry.h"
#include "vehicle/gameplay/ButtonSiren.h"
#include "vehicle/gameplay/ChopperController.h"
#include "vehicle/gameplay/ChopperSledge.h"
#include "vehicle/gameplay/CoinsPooling.h"
#include "vehicle/gameplay/CollectableObjets.h"
#include "vehicle/gameplay/DisplayTotal.h"
#include "vehicle/gameplay/HighwayHandler.h"
#include "vehicle/gameplay/LightsSiren.h"
#include "vehicle/gameplay/MagicBox.h"
#include "vehicle/gameplay/RoadPooling.h"
#include "vehicle/gameplay/SetCOM.h"
#include "vehicle/gameplay/TrafficCarController.h"
#include "vehicle/gameplay/TrafficPooling.h"
#include "vehicle/gameplay/VehicleAutopilot.h"
#include "vehicle/gameplay/VehicleCameraConfig.h"
#include "vehicle/gameplay/VehicleController.h"

void register_vehicle_gameplay_classes(engine::ClassRegistry& registry) {
    registry.add<VehicleController>();
    registry.add<ChopperController>();
    registry.add<VehicleAutopilot>();
    registry.add<VehicleCameraConfig>();
    registry.add<SetCOM>();
    registry.add<ChopperSledge>();
    registry.add<LightsSiren>();
    registry.add<ButtonSiren>();
    registry.add<TrafficCarController>();
    registry.add<TrafficPooling>();
    registry.add<RoadPooling>();
    registry.add<CoinsPooling>();
    registry.add<HighwayHandler>();
    registry.add<CollectableObjets>();
    registry.add<MagicBox>();
    registry.add<DisplayTotal>();
}
