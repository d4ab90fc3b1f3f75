#include "app/GameClasses.h"

#include "core/ScoreManager.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/ui/Text.h"

void register_game_classes(engine::ClassRegistry& registry) {
    registry.add<engine::Text>("Text");
    registry.add<ScoreManager>("ScoreManager");
}
