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
#include "core/ScoreManager.h"
#include "engine/binding/BuiltinClasses.h"
#include "engine/binding/ClassRegistry.h"
#include "settings/SettingsClasses.h"

void register_game_classes(engine::ClassRegistry& registry) {
    engine::register_builtin_classes(registry);
    registry.add<ScoreManager>("ScoreManager");
    registry.add<LoadSplash>("LoadSplash");
    registry.add<ButtonSkip>("ButtonSkip");
    registry.add<SelfDestroy>("SelfDestroy");
    registry.add<PanelSwitching>("PanelSwitching");
    registry.add<DailyReward>("DailyReward");
    registry.add<MenuManager>("MenuManager");
    registry.add<Bonus>("Bonus");
    registry.add<CrossPromoManager>("CrossPromoManager");
    registry.add<WeaponSwitch>("WeaponSwitch");
    registry.add<GunLockManagemnt>("GunLockManagemnt");
    register_settings_classes(registry);
    register_ads_classes(registry);
}
