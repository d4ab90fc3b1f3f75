#pragma once

#include <string_view>

// Tags the vehicle scenes are built on.
namespace vehicle_tags {

inline constexpr std::string_view Player = "Player";

}  // namespace vehicle_tags
