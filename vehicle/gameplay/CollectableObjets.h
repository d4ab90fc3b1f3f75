#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
class SceneObject;
template <class T>
class Binder;
}  // namespace engine

// The parent of the scene's pickups. At start it tags each direct child by
// its name (battery, 25, 50, 100 or 500 coins), so whatever touches one can
// tell what it is by its tag alone; from then on it shows and spins the
// pickups near the player's vehicle and hides the far ones, every 0.04 s.
class CollectableObjets : public engine::Component {
    ENGINE_COMPONENT(CollectableObjets, engine::Component)
public:
    static void bind(engine::Binder<CollectableObjets>& b);

    engine::Ref<engine::SceneObject> player;
    float distance = 0.0f;
    std::string batteryName = "Battery Name";
    std::string twentyFiveDollarsName = "25 Coins Name";
    std::string fiftyDollarsName = "50 Coins Name";
    std::string hundredDollarsName = "100 Coins Name";
    std::string fiveHundredDollarsName = "500 Coins Name";
    std::vector<engine::Ref<engine::SceneObject>> collectableObjects;
    std::vector<engine::Ref<engine::MeshRenderer>> collectableRenderers;
    std::vector<engine::Ref<engine::SceneObject>> batteries;
    std::vector<engine::Ref<engine::SceneObject>> fiftyDollars;
    std::vector<engine::Ref<engine::SceneObject>> twentyFiveDollars;
    std::vector<engine::Ref<engine::SceneObject>> hundredDollars;
    std::vector<engine::Ref<engine::SceneObject>> fiveHundredDollars;
    float objectRotateSpeed = 100.0f;

    void InitializeObjects();
    engine::Routine AnimateObjects();

    void start() override;
};
