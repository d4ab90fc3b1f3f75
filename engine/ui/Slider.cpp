/*
 * Keeps a number within a range and reports its changes. Both setters share assign, which clamps,
 * stores and records; only set_value goes on to run the callbacks, so these start after the new
 * value is stored and traced. Reading clamps too, since bound fields can hold a value outside the
 * range.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void Slider::bind(Binder<Slider>& b) {
    b.purpose("A UI slider between min_value and max_value");
    b.field("value", &Slider::value_, "the value shown, kept within the range");
    b.field("min_value", &Slider::min_value_, "the value at the left end");
    b.field("max_value", &Slider::max_value_, "the value at the right end");
    b.field("on_value_changed", &Slider::on_value_changed_,
            "the calls run with the new value when the player moves it");
    b.method("set_value", &Slider::set_value, "moves the slider to a value, clamped, as the player would");
}

float Slider::value() const noexcept {
    // A reversed range from the content reads as its bounds swapped, not as
    // undefined clamping.
    return std::clamp(value_, std::min(min_value_, max_value_), std::max(min_value_, max_value_));
}

void Slider::set_value(float value) {
    if (assign(value)) on_value_changed_.invoke(object().world(), MethodArg(this->value()));
}

void Slider::set_value_without_notify(float value) { assign(value); }

// Stores the raw value first so that value() can clamp it, then stores the clamped result. In a
// range of 0 to 1, 1.7 is kept as 1; if the slider already read 1, that is no change, so nothing
// is recorded and no callback runs.
bool Slider::assign(float value) {
    const float before = this->value();
    value_ = value;
    const float after = this->value();
    value_ = after;
    if (after == before) return false;
    const Trace& trace = runtime().trace();
    if (trace.listening()) {
        const std::string& path = object().path();
        trace.emit("slider", {{"path", path}, {"value", static_cast<double>(after)}});
    }
    return true;
}

}  // namespace engine
