#include "vehicle/gameplay/VehicleGameplayClasses.h"

#include "engine/binding/ClassRegistry.h"
#include "vehicle/gameplay/ButtonSiren.h"
#include "vehicle/gameplay/ChopperController.h"
#include "vehicle/gameplay/ChopperSledge.h"
#include "vehicle/gameplay/LightsSiren.h"
#include "vehicle/gameplay/SetCOM.h"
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
}
