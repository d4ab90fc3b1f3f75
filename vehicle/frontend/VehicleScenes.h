#pragma once

#include <string_view>

// The vehicle main menu's scene, and the stages on which the showroom
// restricts the vehicles; the names match the build list exactly.
namespace vehicle_scenes {

inline constexpr std::string_view VehicleMainMenu = "VehicleMainMenu";

inline constexpr std::string_view Arena = "Arena";
inline constexpr std::string_view Town_Highway = "Town_Highway";
inline constexpr std::string_view Town_Highway_Night = "Town_Highway_Night";

}  // namespace vehicle_scenes
