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
//         on_damaged: [ { target: /Dino, call: DinoAi.ApplyDamage } ]
//         on_died: [ ... ]
// Every hit runs on_damaged once; the hit that brings the hit points to 0
// runs on_died once, and later hits change nothing. Changes are traced as
// {"event":"health","path":…,"value":…}.
class NpcDamage : public Component {
    ENGINE_COMPONENT(NpcDamage, Component)
public:
    static void bind(Binder<NpcDamage>& b);

    float hit_points() const noexcept { return hit_points_; }
    bool dead() const noexcept { return hit_points_ <= 0.0f; }
    void take_damage(float amount);

private:
    float hit_points_ = 100.0f;
    EventList on_damaged_;
    EventList on_died_;
};

}  // namespace engine
