#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class Binder;
class Camera;
class Image;
class NpcDamage;
class SceneObject;
}  // namespace engine

// The health bar of the living target under the middle of the screen, on a
// target with the framework's NpcDamage:
//     - lookAtdino: { health: /Dino/Bar/Fill }
// While the centre ray rests on an object tagged "Flesh" the bar shows that
// target's hit points over this one's at start; on anything else it hides
// (and "raynot" goes to the log); on nothing it stays as it was.
class lookAtdino : public engine::Component {
    ENGINE_COMPONENT(lookAtdino, engine::Component)
public:
    static void bind(engine::Binder<lookAtdino>& b);

    engine::Ref<engine::NpcDamage> _characterDamage;
    engine::Ref<engine::Image> health;
    float divide = 0.0f;
    engine::Ref<engine::Camera> cam;
    float hitp = 0.0f;

    void start() override;
    void update() override;

private:
    // A "Flesh" object without NpcDamage is reported once while it stays the one under the ray.
    engine::Ref<engine::SceneObject> reported_;
};
