#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
class Binder;
}  // namespace engine

// Keeps one of a scene's alternative groups of pre-placed enemies: the
// group at `lvlNo` is present, every other one is not (all of them when
// `lvlNo` names no group).
class EnemyManager : public engine::Component {
    ENGINE_COMPONENT(EnemyManager, engine::Component)
public:
    static void bind(engine::Binder<EnemyManager>& b);

    std::vector<engine::Ref<engine::SceneObject>> enemyLevels;
    std::int32_t lvlNo = 0;

    void start() override;
};
