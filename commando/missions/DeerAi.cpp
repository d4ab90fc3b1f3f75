/*
 * Maps the deer's hit state and its distance to the player onto the movement helpers of
 * WildlifeAi. The base start must run first, then the animation is settled. After that the base
 * update calls Think with a fresh distance, and Think picks a stroll, a run or death.
 */
#include "commando/missions/DeerAi.h"

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

void DeerAi::bind(engine::Binder<DeerAi>& b) {
    b.purpose("A deer that flees the player, never attacks, and pays 50 coins after its second hit");
    b.field("anim", &DeerAi::anim, "the Animation its clips play on; unset: the first one at or below its object");
}

void DeerAi::start() {
    WildlifeAi::start();
    // Only an unset reference is filled, so an animation assigned in the scene wins over the
    // search.
    if (!anim) anim = object().get_component_in_children<engine::Animation>();
    anim.set_label("anim");
    if (!anim) log().error(describe() + ": no Animation on or below the deer for its clips");
}

// State 1 is unhurt, 2 is hit once and 3 is dead. A missing player arrives as an infinite
// distance, so an unhurt deer then strolls.
void DeerAi::Think(float d) {
    if (BulletHit == 2) {
        RunToWaypoint(5.0f);
    } else if (BulletHit == 1) {
        if (d > 30.0f)
            Stroll(4.5f);
        else if (d > 20.0f && d < 30.0f)
            RunToWaypoint(6.5f);
        else if (d < 20.0f)
            RunToWaypoint(5.5f);
    } else if (BulletHit >= 3) {
        Dead(50);
    }
}
