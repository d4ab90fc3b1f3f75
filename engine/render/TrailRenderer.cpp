/*
 * Keeps how long a trail's points last and whether the trail grows, and reports changes made by
 * code to the trace. Content fills the fields directly, so awake checks the time, while set_time
 * checks what code passes in.
 */
#include "engine/render/TrailRenderer.h"

#include <cmath>
#include <string>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void TrailRenderer::bind(Binder<TrailRenderer>& b) {
    b.purpose("A streak left behind a moving object");
    b.field("time", &TrailRenderer::time_, "how many seconds a point of the trail stays");
    b.field("emitting", &TrailRenderer::emitting_, "whether the trail grows");
    b.method("set_time", &TrailRenderer::set_time, "sets how many seconds a point stays, refusing a negative time");
    b.method("set_emitting", &TrailRenderer::set_emitting, "lets the trail grow or stops it growing");
    b.method("set_enabled", &TrailRenderer::set_enabled, "shows or hides the trail");
}

void TrailRenderer::awake() {
    // A refused content time becomes 5 seconds with an error in the log, but no trail event, since
    // the field is written directly.
    if (usable_time(time_)) return;
    refuse_time(time_);
    time_ = default_time;
}

// Zero is accepted; NaN fails the comparison and infinity fails isfinite.
bool TrailRenderer::usable_time(float seconds) noexcept { return seconds >= 0.0f && std::isfinite(seconds); }

void TrailRenderer::refuse_time(float seconds) const {
    log().error(describe() + ": time " + show_number(seconds) + " refused, expected seconds from 0");
}

void TrailRenderer::set_emitting(bool emitting) {
    if (emitting == emitting_) return;
    emitting_ = emitting;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("trail", {{"path", path}, {"emitting", emitting_}});
}

void TrailRenderer::set_time(float seconds) {
    if (!usable_time(seconds)) {
        // A refused time leaves the previous one in force; only awake falls back to the default.
        refuse_time(seconds);
        return;
    }
    if (seconds == time_) return;
    time_ = seconds;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("trail", {{"path", path}, {"time", float_value(time_)}});
}

}  // namespace engine
