/*
 * Looks up touch axes by name and stores their values, tracing changes only.
 */
#include "engine/platform/TouchInput.h"

#include <stdexcept>

#include "engine/trace/Trace.h"

namespace engine {

float TouchInput::axis(std::string_view name) const {
    // Resolves the name to its enum value, then uses the array-backed overload.
    if (const auto known = enum_from_name<InputAxis>(name)) return axis(*known);
    throw std::invalid_argument("no input axis '" + std::string(name) + "' (the axes are " + axis_names() + ")");
}

void TouchInput::set_axis(InputAxis axis, float value) {
    float& slot = values_[static_cast<std::size_t>(axis)];
    // Setting an axis to the value it already has, such as 0 at rest, records nothing.
    if (slot == value) return;
    slot = value;
    trace_.emit("axis", {{"name", to_string(axis)}, {"value", float_value(value)}});
}

std::string TouchInput::axis_names() {
    std::string names;
    for (const std::string_view name : enum_names(InputAxis{})) {
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

}  // namespace engine
