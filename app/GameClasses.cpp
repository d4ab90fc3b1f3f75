#include "app/GameClasses.h"

#include "core/ScoreManager.h"
#include "engine/binding/BuiltinClasses.h"
#include "engine/binding/ClassRegistry.h"

void register_game_classes(engine::ClassRegistry& registry) {
    engine::register_builtin_classes(registry);
    registry.add<ScoreManager>("ScoreManager");
}
