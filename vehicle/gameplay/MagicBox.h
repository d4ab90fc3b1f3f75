#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
template <class T>
class Binder;
}  // namespace engine

// A prize box: raises its platform and turns its "lose" label into a "win"
// label with the amount won. The scene binds both operations to its events.
class MagicBox : public engine::Component {
    ENGINE_COMPONENT(MagicBox, engine::Component)
public:
    static void bind(engine::Binder<MagicBox>& b);

    engine::Ref<engine::SceneObject> platform;
    engine::Ref<engine::SceneObject> winLabel;
    engine::Ref<engine::SceneObject> looseLabel;

    void AnimateBox();
    void DisplayScore(int score);
};
