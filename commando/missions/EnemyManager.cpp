/*
 * Switches each group of enemies on or off once, at start, by comparing its index with lvlNo.
 */
#include "commando/missions/EnemyManager.h"

#include "engine/binding/Binder.h"

void EnemyManager::bind(engine::Binder<EnemyManager>& b) {
    b.purpose("Keeps one of a scene's groups of pre-placed enemies active and the others inactive");
    b.field("enemyLevels", &EnemyManager::enemyLevels, "the alternative groups of enemies").required();
    b.field("lvlNo", &EnemyManager::lvlNo, "the number of the group kept, from 0; one that names no group keeps none");
}

void EnemyManager::start() {
    // With three groups and lvlNo 1, only the second stays active; -1 or 3 switches all of them
    // off. Empty entries are skipped but still count as an index.
    for (std::size_t i = 0; i < enemyLevels.size(); ++i)
        if (engine::SceneObject* group = enemyLevels[i].get())
            group->set_active(static_cast<std::int32_t>(i) == lvlNo);
}
