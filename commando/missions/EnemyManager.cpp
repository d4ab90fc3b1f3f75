/*
 * Switches the enemy groups once at the start, so changing `lvlNo` later has no effect here. Empty
 * entries are skipped but still take up an index.
 */
#include "commando/missions/EnemyManager.h"

#include "engine/binding/Binder.h"

void EnemyManager::bind(engine::Binder<EnemyManager>& b) {
    b.field("enemyLevels", &EnemyManager::enemyLevels).required();
    b.field("lvlNo", &EnemyManager::lvlNo);
}

void EnemyManager::start() {
    for (std::size_t i = 0; i < enemyLevels.size(); ++i)
        if (engine::SceneObject* group = enemyLevels[i].get())
            group->set_active(static_cast<std::int32_t>(i) == lvlNo);
}
