/*
 * Fills a class registry with the built-in component classes and then the game's, some added here
 * one by one and the rest through a function for each area. Checking, inspecting, describing,
 * running and live sessions share this one list, so a class added here is known to all of them.
 */
#include "app/GameClasses.h"

#include "ads/AdsClasses.h"
#include "commando/frontend/Bonus.h"
#include "commando/frontend/ButtonSkip.h"
#include "commando/frontend/CrossPromoManager.h"
#include "commando/frontend/DailyReward.h"
#include "commando/frontend/GunLockManagemnt.h"
#include "commando/frontend/LoadSplash.h"
#include "commando/frontend/MenuManager.h"
#include "commando/frontend/PanelSwitching.h"
#include "commando/frontend/SelfDestroy.h"
#include "commando/frontend/WeaponSwitch.h"
#include "commando/missions/MissionClasses.h"
#include "core/ScoreManager.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/classes/BuiltinClasses.h"
#include "settings/SettingsClasses.h"
#include "vehicle/frontend/VehicleFrontendClasses.h"
#include "vehicle/gameplay/VehicleGameplayClasses.h"

// Call it on a fresh registry and before a ContentLibrary is made with that registry: loading
// compiles the content, which needs the classes to be there.
void register_game_classes(engine::ClassRegistry& registry) {
    engine::register_builtin_classes(registry);
    registry.add<ScoreManager>();
    registry.add<LoadSplash>();
    registry.add<ButtonSkip>();
    registry.add<SelfDestroy>();
    registry.add<PanelSwitching>();
    registry.add<DailyReward>();
    registry.add<MenuManager>();
    registry.add<Bonus>();
    registry.add<CrossPromoManager>();
    registry.add<WeaponSwitch>();
    registry.add<GunLockManagemnt>();
    register_mission_classes(registry);
    register_settings_classes(registry);
    register_ads_classes(registry);
    register_vehicle_frontend_classes(registry);
    register_vehicle_gameplay_classes(registry);
}
