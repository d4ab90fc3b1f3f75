#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Binder;
class SceneObject;
}  // namespace engine

// A name tag that keeps facing `cam` (world up kept), after every update of
// the frame so that it sees where the camera ended up:
//     - AINameTag: { cam: /Player/Camera }
class AINameTag : public engine::Component {
    ENGINE_COMPONENT(AINameTag, engine::Component)
public:
    static void bind(engine::Binder<AINameTag>& b);

    engine::Ref<engine::SceneObject> cam;

    void late_update() override;
};
