#include "commando/missions/MissionClasses.h"

#include "commando/missions/AINameTag.h"
#include "commando/missions/CrosssHairTransform.h"
#include "commando/missions/GunRatate.h"
#include "commando/missions/lookAtdino.h"
#include "engine/binding/ClassRegistry.h"

void register_mission_classes(engine::ClassRegistry& registry) {
    registry.add<lookAtdino>();
    registry.add<CrosssHairTransform>();
    registry.add<AINameTag>();
    registry.add<GunRatate>();
}
