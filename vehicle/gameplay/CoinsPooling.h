#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Runtime;
class SceneObject;
struct Template;
template <class T>
class Binder;
}  // namespace engine

// A fixed set of coins spread over the lanes ahead of the vehicle: a coin
// that fell behind or strayed too far is brought ahead again and shows,
// collected or not.
class CoinsPooling : public engine::Component {
    ENGINE_COMPONENT(CoinsPooling, engine::Component)
public:
    static void bind(engine::Binder<CoinsPooling>& b);

    static CoinsPooling* Instance(engine::Runtime& runtime);

    engine::Ref<engine::SceneObject> player;
    std::vector<const engine::Template*> coins;
    std::vector<engine::Ref<engine::SceneObject>> trafficCarsSpawnLines;
    std::vector<engine::Ref<engine::SceneObject>> pooledObjects;
    float distance = 10.0f;

    void Initializing();
    void AnimateObjects();

    void update() override;
};
