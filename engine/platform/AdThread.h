#pragma once

#include <array>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace engine {

// Where a simulated ad network does its own side of the work: on the main
// thread, inside the frame, or on a thread of its own, as device SDKs do.
// Either way the game's handlers run on the main thread.
enum class AdThread { main, worker };

constexpr std::array<std::string_view, 2> enum_names(AdThread) { return {"main", "worker"}; }

}  // namespace engine
