/*
 * Hands the component types of vehicle gameplay to the engine's class registry. One function does
 * it all, with one add call per type, and it keeps no state of its own: what it registers lives in
 * the registry the caller passes in. The headers above it are needed because each class is named
 * as a template argument.
 */
#include "vehicle/gameplay/VehicleGameplayClasses.h"

#include "engine/binding/ClassRegistry.h"
#include "vehicle/gameplay/AutopilotLaneChanger.h"
#include "vehicle/gameplay/AutopilotRoamer.h"
#include "vehicle/gameplay/ButtonSiren.h"
#include "vehicle/gameplay/CamOrbit.h"
#include "vehicle/gameplay/ChaseCameraTarget.h"
#include "vehicle/gameplay/ChopperController.h"
#include "vehicle/gameplay/ChopperSledge.h"
#include "vehicle/gameplay/CoinsPooling.h"
#include "vehicle/gameplay/CollectableObjets.h"
#include "vehicle/gameplay/DisplayTotal.h"
#include "vehicle/gameplay/HighwayHandler.h"
#include "vehicle/gameplay/InterstitialRequest.h"
#include "vehicle/gameplay/LightsSiren.h"
#include "vehicle/gameplay/MagicBox.h"
#include "vehicle/gameplay/MenuHandlerGameplay.h"
#include "vehicle/gameplay/NearMissDetector.h"
#include "vehicle/gameplay/RoadPooling.h"
#include "vehicle/gameplay/SceneVehicleSpawner.h"
#include "vehicle/gameplay/SetCOM.h"
#include "vehicle/gameplay/TrafficCarController.h"
#include "vehicle/gameplay/TrafficPooling.h"
#include "vehicle/gameplay/VehicleAutopilot.h"
#include "vehicle/gameplay/VehicleBattery.h"
#include "vehicle/gameplay/VehicleCamera.h"
#include "vehicle/gameplay/VehicleCameraConfig.h"
#include "vehicle/gameplay/VehicleController.h"
#include "vehicle/gameplay/VehicleRecovery.h"
#include "vehicle/gameplay/VehicleHud.h"
#include "vehicle/gameplay/VehiclePickups.h"
#include "vehicle/gameplay/Viewport.h"

// The registry is taken by reference and filled in place, so the caller owns it and must keep it
// alive through the call. No component object is created in this function; the calls pass types
// only. A new component needs two edits here, its header among the includes and its own add line,
// since nothing collects classes automatically.
void register_vehicle_gameplay_classes(engine::ClassRegistry& registry) {
    registry.add<VehicleController>();
    registry.add<VehicleRecovery>();
    registry.add<ChopperController>();
    registry.add<VehicleAutopilot>();
    registry.add<AutopilotLaneChanger>();
    registry.add<AutopilotRoamer>();
    // Registered like the behaviours although it only carries settings.
    registry.add<VehicleCameraConfig>();
    registry.add<SetCOM>();
    registry.add<ChopperSledge>();
    registry.add<LightsSiren>();
    registry.add<ButtonSiren>();
    registry.add<VehiclePickups>();
    registry.add<VehicleBattery>();
    registry.add<VehicleHud>();
    registry.add<NearMissDetector>();
    registry.add<TrafficCarController>();
    registry.add<TrafficPooling>();
    registry.add<RoadPooling>();
    registry.add<CoinsPooling>();
    registry.add<HighwayHandler>();
    registry.add<CollectableObjets>();
    registry.add<MagicBox>();
    registry.add<DisplayTotal>();
    registry.add<SceneVehicleSpawner>();
    registry.add<VehicleCamera>();
    registry.add<ChaseCameraTarget>();
    registry.add<CamOrbit>();
    registry.add<MenuHandlerGameplay>();
    registry.add<Viewport>();
    registry.add<InterstitialRequest>();
}
