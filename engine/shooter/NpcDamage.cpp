/*
 * Takes hits off a target's hit points, runs the scene's calls for them and settles its one death.
 * A hit lowers and traces the hit points first, then runs on_damaged, and last, with dies_at_zero,
 * calls finish, so on_damaged already finds the new value and comes before on_died.
 */
#include "engine/shooter/NpcDamage.h"

#include <algorithm>
#include <string>

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void NpcDamage::bind(Binder<NpcDamage>& b) {
    b.purpose("The hit points of a living target and what the scene does when it is hit or dies");
    b.field("hit_points", &NpcDamage::hit_points_, "health; never below 0");
    b.field("dies_at_zero", &NpcDamage::dies_at_zero_,
            "whether the hit that brings it to 0 is its death; else its owner calls finish");
    b.field("on_damaged", &NpcDamage::on_damaged_, "the calls run on every hit");
    b.field("on_died", &NpcDamage::on_died_, "the calls run once at its death");
    b.method("take_damage", &NpcDamage::take_damage, "takes that many hit points and runs on_damaged");
    b.method("finish", &NpcDamage::finish, "the owner's word that it is dead: runs on_died, once only");
}

void NpcDamage::take_damage(float amount) {
    // The negated test turns NaN away along with 0 and negative amounts.
    if (!(amount > 0.0f) || (dead_ && dies_at_zero_)) return;
    if (!dead_) {
        const float before = hit_points_;
        // A hit of 20 on 5 hit points leaves 0, not -15; a further hit at 0 changes nothing and so
        // is not traced.
        hit_points_ = std::max(0.0f, hit_points_ - amount);
        if (const Trace& trace = runtime().trace(); hit_points_ != before && trace.listening()) {
            const std::string& path = object().path();
            trace.emit("health", {{"path", path}, {"value", static_cast<double>(hit_points_)}});
        }
    }
    on_damaged_.invoke(object().world());
    if (dies_at_zero_ && hit_points_ <= 0.0f) finish();
}

void NpcDamage::finish() {
    if (dead_) return;
    // Set before the calls run, so a call in on_died that leads back here cannot run the list
    // again.
    dead_ = true;
    on_died_.invoke(object().world());
}

}  // namespace engine
