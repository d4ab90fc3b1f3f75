#include "engine/shooter/FpsPlayer.h"

#include <string>

#include "engine/binding/Binder.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void FpsPlayer::bind(Binder<FpsPlayer>& b) {
    b.field("hit_points", &FpsPlayer::hit_points_);
    b.method("take_damage", &FpsPlayer::take_damage);
}

void FpsPlayer::set_hit_points(float hit_points) {
    if (hit_points == hit_points_) return;
    hit_points_ = hit_points;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("health", {{"path", path}, {"value", static_cast<double>(hit_points_)}});
}

void FpsPlayer::take_damage(float amount) { set_hit_points(hit_points_ - amount); }

}  // namespace engine
