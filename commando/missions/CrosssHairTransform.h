#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Binder;
class Animation;
class Camera;
}  // namespace engine

// The crosshair, on its UI object beside an Animation with the clips
// "crosshair" (on a target) and "crosshairout" (off it): plays the one that
// fits what lies under the middle of the screen, and keeps the last one
// while the centre ray hits nothing.
class CrosssHairTransform : public engine::Component {
    ENGINE_COMPONENT(CrosssHairTransform, engine::Component)
public:
    static void bind(engine::Binder<CrosssHairTransform>& b);
    engine::Ref<engine::Camera> cam;

    void start() override;
    void update() override;

private:
    engine::Ref<engine::Animation> animation_;
};
