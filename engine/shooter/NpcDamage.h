#pragma once

#include "engine/binding/EventList.h"
#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// The damage a living target of the shooter framework takes (a creature, an
// enemy), with what the scene wants done about it:
//     - NpcDamage:
//         hit_points: 60
//         dies_at_zero: false
//         on_damaged: [ { target: /Dino, call: DinoAi.ApplyDamage } ]
//         on_died: [ ... ]
// Every hit runs on_damaged once, also once the hit points are down to 0
// (they never go below). With dies_at_zero (the default) the hit that brings
// them to 0 is the death, and the dead take no more hits. Without it the
// owner decides when it is dead and says so with finish(); hits on the body
// it leaves still run on_damaged, for the owner to decide what they do, and
// change no hit points. Death runs on_died once. Changes of the hit points
// are traced as {"event":"health","path":…,"value":…}.
class NpcDamage : public Component {
    ENGINE_COMPONENT(NpcDamage, Component)
public:
    static void bind(Binder<NpcDamage>& b);

    float hit_points() const noexcept { return hit_points_; }
    bool dies_at_zero() const noexcept { return dies_at_zero_; }
    // What the autopilot and the enemies go by: a dead target is no target.
    bool dead() const noexcept { return dead_; }
    void take_damage(float amount);
    // The owner's death; once only, later calls change nothing.
    void finish();

private:
    float hit_points_ = 100.0f;
    bool dies_at_zero_ = true;
    bool dead_ = false;
    EventList on_damaged_;
    EventList on_died_;
};

}  // namespace engine
