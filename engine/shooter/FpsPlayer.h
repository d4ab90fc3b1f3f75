#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// The shooter framework's player character, on the object tagged "Player":
//     - FpsPlayer: { hit_points: 100 }
// Full health is 100 hit points. Game code reads the hit points every frame
// and may overwrite them (a bite takes 10, a paid continue gives 100 back);
// every change is traced as {"event":"health","path":…,"value":…}.
class FpsPlayer : public Component {
    ENGINE_COMPONENT(FpsPlayer, Component)
public:
    static constexpr float full_health = 100.0f;

    static void bind(Binder<FpsPlayer>& b);

    float hit_points() const noexcept { return hit_points_; }
    void set_hit_points(float hit_points);
    // What hurts the player: an enemy's attack, a scenario, a test.
    void take_damage(float amount);

private:
    float hit_points_ = full_health;
};

}  // namespace engine
