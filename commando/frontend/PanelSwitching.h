#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
class Binder;
}

// Closes a panel with its exit animation: the panel plays its clip "exit"
// and is hidden once the clip has had time to run.
class PanelSwitching : public engine::Component {
    ENGINE_COMPONENT(PanelSwitching, engine::Component)
public:
    static void bind(engine::Binder<PanelSwitching>& b);

    // Returns at once; each call runs its own closing sequence.
    void Swape(engine::SceneObject* panel);

private:
    engine::Routine Close(engine::Ref<engine::SceneObject> panel);
};
