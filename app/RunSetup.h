#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/RunInput.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PrefsFormat.h"

namespace engine {
struct RuntimeOptions;
}  // namespace engine

// What decides a run: the same set-up gives the same trace, byte for byte.
// The command line, the live sessions, scenario files and recordings each
// fill one in (RunOptions, Scenario and RecordingSetup build on it), and
// runtime_options is the one place that turns it into what the runtime is
// made with. Every field has a default, so a test names only what it sets
// ({.ads = {…}, .prefs = {…}}).
struct RunSetup {
    std::filesystem::path content = {};
    std::optional<std::string> scene = {};  // nothing: build index 0
    std::uint32_t seed = 1;
    std::optional<std::uint64_t> clock = {};  // device clock ticks at the start; nothing: the machine's local time
    int fps = -1;                             // the target frame rate; 0 or less: the default
    engine::Screen screen = {};               // what cameras project onto
    std::vector<std::string> ads = {};        // settings of the simulated ad networks, in order, before the first frame
    std::filesystem::path prefs_file = {};    // the store; empty: in memory only
    engine::PrefsEntries prefs = {};          // written into the store before the first frame
    bool autopilot = false;                   // the player's character or vehicle plays itself
    bool strict = false;                      // every warning is an error, and the first error ends the run
    // The input known before the run starts, in the order given: the
    // command line's, or a recording's. A scenario's steps each hold their own.
    std::vector<RunInput> inputs = {};
};

engine::RuntimeOptions runtime_options(const RunSetup& setup);
