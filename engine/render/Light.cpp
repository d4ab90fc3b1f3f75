/*
 * Holds a light's settings, keeps them in range and reports changes made by code to the trace.
 * Content writes the bound fields directly, so awake has to check them, while later changes go
 * through the setters. A setter drops a value equal to the current one, stores a new one, and
 * emits an event only if the trace is listening.
 */
#include "engine/render/Light.h"

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"
#include "engine/trace/TraceColor.h"

namespace engine {

void Light::bind(Binder<Light>& b) {
    b.purpose("A light of the scene: point, spot or directional");
    b.field("type", &Light::type_, "point, directional or spot");
    b.field("range", &Light::range_, "how far a point or spot light reaches, in metres");
    b.field("spot_angle", &Light::spot_angle_, "the width of a spot light's cone in degrees");
    b.field("intensity", &Light::intensity_, "the brightness, 0 or more");
    b.field("color", &Light::color_, "the colour of the light");
    b.field("flare", &Light::flare_, "the lens-flare texture drawn by cameras with an enabled FlareLayer");
    b.method("set_intensity", &Light::set_intensity, "sets the brightness, refusing a negative one");
    b.method("set_enabled", &Light::set_enabled, "switches the light on or off");
    b.method("remove_flare", &Light::remove_flare, "takes the lens flare off the light");
}

void Light::awake() {
    // The default is written to the field and not through set_intensity, so repairing content logs
    // an error but records no light event.
    if (!usable_intensity(intensity_)) {
        refuse_intensity(intensity_);
        intensity_ = default_intensity;
    }
    // The negated form also refuses NaN, for which every comparison is false. A range of 0 is
    // refused too, unlike an intensity of 0.
    if (!(range_ > 0.0f && std::isfinite(range_))) {
        log().error(describe() + ": range " + show_number(range_) + " refused, expected a number above 0");
        range_ = default_range;
    }
    if (!(spot_angle_ > 0.0f && spot_angle_ < 180.0f)) {
        log().error(describe() + ": spot_angle " + show_number(spot_angle_) +
                    " refused, expected degrees above 0 and below 180");
        spot_angle_ = default_spot_angle;
    }
}

// Zero passes as a valid, dark light; NaN fails the comparison and infinity fails isfinite.
bool Light::usable_intensity(float intensity) noexcept { return intensity >= 0.0f && std::isfinite(intensity); }

void Light::refuse_intensity(float intensity) const {
    log().error(describe() + ": intensity " + show_number(intensity) + " refused, expected a number from 0");
}

void Light::set_intensity(float intensity) {
    if (!usable_intensity(intensity)) {
        refuse_intensity(intensity);
        return;
    }
    // Setting 1 on a light already at 1 records nothing, so calling this each frame with a steady
    // value adds no events.
    if (intensity == intensity_) return;
    intensity_ = intensity;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("light", {{"path", path}, {"intensity", float_value(intensity_)}});
}

void Light::set_color(const Color& color) {
    if (color == color_) return;
    color_ = color;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    emit_color(trace, "light", {"path", path}, color_);
}

void Light::set_flare(const Texture* flare) {
    // Flares are compared by pointer, not by name, so removing a flare that is already gone
    // records nothing.
    if (flare == flare_) return;
    flare_ = flare;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("flare", {{"path", path}, {"flare", flare_ ? std::string_view(flare_->name) : std::string_view()}});
}

}  // namespace engine
