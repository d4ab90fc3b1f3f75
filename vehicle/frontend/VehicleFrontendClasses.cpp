/*
 * Adds the vehicle front end's component types to the engine's registry, all in one call.
 */
#include "vehicle/frontend/VehicleFrontendClasses.h"

#include "engine/binding/ClassRegistry.h"
#include "vehicle/frontend/LevelHandler.h"
#include "vehicle/frontend/LightsShowroom.h"
#include "vehicle/frontend/MenuHandlerMainMenu.h"
#include "vehicle/frontend/ProjectorRotation.h"
#include "vehicle/frontend/SelectCar.h"
#include "vehicle/frontend/SelectScene.h"
#include "vehicle/frontend/Showroom.h"
#include "vehicle/frontend/ShowroomHandler.h"
#include "vehicle/frontend/VehicleList.h"
#include "vehicle/frontend/rotateCar.h"

// A new component needs both its header above and its own `add` line here. VehicleList does not
// rely on its place in this list to run early: its `bind` sets an execution order.
void register_vehicle_frontend_classes(engine::ClassRegistry& registry) {
    registry.add<VehicleList>();
    registry.add<Showroom>();
    registry.add<ShowroomHandler>();
    registry.add<LightsShowroom>();
    registry.add<rotateCar>();
    registry.add<ProjectorRotation>();
    registry.add<MenuHandlerMainMenu>();
    registry.add<SelectCar>();
    registry.add<SelectScene>();
    registry.add<LevelHandler>();
}
