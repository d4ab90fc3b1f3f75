#pragma once

#include <array>
#include <string_view>

// Scene names the vehicle menu stores and loads; they match the build list
// exactly.
namespace vehicle_scenes {

inline constexpr std::string_view VehicleMainMenu = "VehicleMainMenu";

inline constexpr std::string_view Arena = "Arena";
inline constexpr std::string_view Town_Highway = "Town_Highway";
inline constexpr std::string_view Town_Highway_Night = "Town_Highway_Night";
inline constexpr std::string_view FreeRoam = "FreeRoam";
// The stages a vehicle can be driven on, in the order the menu offers them.
inline constexpr std::array<std::string_view, 4> stages = {Arena, Town_Highway, Town_Highway_Night, FreeRoam};

}  // namespace vehicle_scenes
