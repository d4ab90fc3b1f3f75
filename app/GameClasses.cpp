#include "app/GameClasses.h"

#include "commando/frontend/ButtonSkip.h"
#include "commando/frontend/LoadSplash.h"
#include "commando/frontend/PanelSwitching.h"
#include "commando/frontend/SelfDestroy.h"
#include "core/ScoreManager.h"
#include "engine/binding/BuiltinClasses.h"
#include "engine/binding/ClassRegistry.h"

void register_game_classes(engine::ClassRegistry& registry) {
    engine::register_builtin_classes(registry);
    registry.add<ScoreManager>("ScoreManager");
    registry.add<LoadSplash>("LoadSplash");
    registry.add<ButtonSkip>("ButtonSkip");
    registry.add<SelfDestroy>("SelfDestroy");
    registry.add<PanelSwitching>("PanelSwitching");
}
