#pragma once

#include <string_view>

// The scenes the game loads by name, both modes in one list so neither mode
// includes the other; the names match the build list exactly.
namespace scenes {

inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view Inventory = "Inventory";
inline constexpr std::string_view GreenRuins = "GreenRuins";
inline constexpr std::string_view MiddleEast = "MiddleEast";
inline constexpr std::string_view MiddleEastEndless = "MiddleEastEndless";
inline constexpr std::string_view ShantyTown = "ShantyTown";

inline constexpr std::string_view VehicleMainMenu = "VehicleMainMenu";
// The stages on which the showroom restricts the vehicles.
inline constexpr std::string_view Arena = "Arena";
inline constexpr std::string_view Town_Highway = "Town_Highway";
inline constexpr std::string_view Town_Highway_Night = "Town_Highway_Night";

}  // namespace scenes
