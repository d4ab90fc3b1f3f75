#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Binder;
class SceneObject;
class WheelCollider;
}  // namespace engine

// The helicopter stands on its skids by wheel colliders: every frame this
// puts the visible skid `sledge` where the wheel `col` meets the ground (one
// wheel radius above it), or at the suspension's full reach over open air,
// and keeps every wheel collider of its tree braked so that it does not roll.
class ChopperSledge : public engine::Component {
    ENGINE_COMPONENT(ChopperSledge, engine::Component)
public:
    static void bind(engine::Binder<ChopperSledge>& b);

    engine::Ref<engine::WheelCollider> col;
    engine::Ref<engine::SceneObject> sledge;
    std::vector<engine::Ref<engine::WheelCollider>> allColliders;

    void SledgeAlign();
    void Brake();

    void start() override;
    void update() override;
};
