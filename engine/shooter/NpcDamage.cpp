/*
 * Counts down a target's hit points and runs its damage and death events, with dead_ as the latch
 * that lets death happen once. take_damage() calls finish() itself when dies_at_zero_ is set.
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
    b.field("hit_points", &NpcDamage::hit_points_);
    b.field("dies_at_zero", &NpcDamage::dies_at_zero_);
    b.field("on_damaged", &NpcDamage::on_damaged_);
    b.field("on_died", &NpcDamage::on_died_);
    b.method("take_damage", &NpcDamage::take_damage);
    b.method("finish", &NpcDamage::finish);
}

void NpcDamage::take_damage(float amount) {
    // The negated comparison turns away NaN along with 0 and negative amounts.
    if (!(amount > 0.0f) || (dead_ && dies_at_zero_)) return;
    if (!dead_) {
        const float before = hit_points_;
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
    // Set before the event runs, so a handler that calls finish() again cannot start a second
    // death.
    dead_ = true;
    on_died_.invoke(object().world());
}

}  // namespace engine
