/*
 * Adds the mission components to the engine's class registry. A new component class for the
 * missions needs its header included above and an entry in the function below.
 */
#include "commando/missions/MissionClasses.h"

#include "commando/missions/AINameTag.h"
#include "commando/missions/CrosssHairTransform.h"
#include "commando/missions/DeerAi.h"
#include "commando/missions/DinoAi.h"
#include "commando/missions/DrawGizmos.h"
#include "commando/missions/EnemyManager.h"
#include "commando/missions/GameMaster.h"
#include "commando/missions/GunRatate.h"
#include "commando/missions/WaveSpawner.h"
#include "commando/missions/lookAtdino.h"
#include "commando/missions/wayps.h"
#include "engine/binding/ClassRegistry.h"

// WildlifeAi gets no entry here, only the two animals derived from it, DinoAi and DeerAi.
void register_mission_classes(engine::ClassRegistry& registry) {
    registry.add<GameMaster>();
    registry.add<WaveSpawner>();
    registry.add<EnemyManager>();
    registry.add<DinoAi>();
    registry.add<DeerAi>();
    registry.add<wayps>();
    registry.add<DrawGizmos>();
    registry.add<lookAtdino>();
    registry.add<CrosssHairTransform>();
    registry.add<AINameTag>();
    registry.add<GunRatate>();
}
