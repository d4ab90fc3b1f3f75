#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace engine {

class Trace;

// The named axes of the touch controls: the look drag, the zoom pinch (read
// as a scroll wheel) and the movement stick; and the device's sideways tilt
// from its accelerometer, -1 (full left) to 1 (full right), for tilt steering.
enum class InputAxis { mouse_x, mouse_y, mouse_scroll_wheel, horizontal, vertical, tilt };
constexpr std::array<std::string_view, 6> enum_names(InputAxis) {
    return {"Mouse X", "Mouse Y", "Mouse ScrollWheel", "Horizontal", "Vertical", "Tilt"};
}
inline constexpr std::size_t input_axis_count = enum_names(InputAxis{}).size();

// The touch-input package: what each axis reads this frame. Headless, the
// axes rest at 0 unless scripted input moves them (`--axis`); every change
// is recorded as {"event":"axis","name":…,"value":…}.
class TouchInput {
public:
    explicit TouchInput(const Trace& trace) : trace_(trace) {}

    float axis(InputAxis axis) const noexcept { return values_[static_cast<std::size_t>(axis)]; }
    // By the name game code uses; a name that is no axis is a fault of that
    // code, so it throws std::invalid_argument listing the axes.
    float axis(std::string_view name) const;
    void set_axis(InputAxis axis, float value);

    // "Mouse X, Mouse Y, …", for messages.
    static std::string axis_names();

private:
    const Trace& trace_;
    std::array<float, input_axis_count> values_{};
};

}  // namespace engine
