#pragma once

#include <string_view>

// Scene names the commando mode loads; they match the build list exactly.
namespace scenes {

inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view Inventory = "Inventory";
inline constexpr std::string_view GreenRuins = "GreenRuins";
inline constexpr std::string_view MiddleEast = "MiddleEast";
inline constexpr std::string_view MiddleEastEndless = "MiddleEastEndless";
inline constexpr std::string_view ShantyTown = "ShantyTown";

}  // namespace scenes
