#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/platform/Screen.h"

namespace engine {

struct RuntimeOptions {
    std::filesystem::path prefs_file;  // empty: the store lives in memory only
    std::uint32_t seed = 1;
    std::optional<std::uint64_t> clock_start;  // device clock ticks; default: the machine's local time
    int target_frame_rate = -1;
    bool strict = false;  // every warning is an error, and the first error ends run()
    Screen screen;        // what cameras project onto
    bool autopilot = false;  // the player's character or vehicle plays itself
    // Where built navigation meshes are kept for later runs; empty: in memory only.
    std::filesystem::path navmesh_folder;
};

}  // namespace engine
