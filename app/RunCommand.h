#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Screen.h"

namespace engine {
class Runtime;
struct RuntimeOptions;
}  // namespace engine
struct RecordingSetup;

struct RunOptions {
    static constexpr double default_seconds = 10.0;

    std::filesystem::path content;
    std::filesystem::path prefs;
    std::optional<std::string> scene;
    // The run stops at whichever of the two comes first; neither: never.
    std::optional<double> seconds;
    std::optional<std::int64_t> frames;
    int fps = -1;
    std::uint32_t seed = 1;
    std::optional<std::uint64_t> clock;
    std::vector<std::pair<std::string, std::int32_t>> set_ints;
    std::vector<std::pair<std::string, std::string>> set_strings;
    std::vector<std::string> presses;
    std::vector<std::string> calls;
    // Touch axes held from given times.
    std::vector<std::string> axes;
    std::vector<std::string> ads;  // settings of the simulated ad networks
    engine::Screen screen;
    std::optional<double> poses;   // pose samples per second of game time
    bool jsonl = false;
    bool strict = false;
    bool autopilot = false;
    std::optional<std::filesystem::path> record;  // a recording of the run, for `outrider replay`
};

// `outrider run`: boots the game headless, feeds it the scripted input and
// prints the trace, which an `end` event closes. Preferences are saved when
// the run ends, as an application does when it closes. Exits with 1 when a
// scene fails to load, the preferences cannot be read or the final save
// fails, and under strict rules on any error or warning; each reason is also
// a line on `err`.
int run_game(const RunOptions& options, std::ostream& out, std::ostream& err);

// What the runtime is made with for these options.
engine::RuntimeOptions runtime_options(const RunOptions& options);
// Hands the ad settings and the scripted input of `options` to `runtime`;
// the first one that is malformed, as "--press …: why".
std::optional<std::string> configure_run(engine::Runtime& runtime, const RunOptions& options);
// What a recording of a run with these options keeps beside what the runtime tells.
RecordingSetup recording_setup(const RunOptions& options);
// Writes the preferences of --set-int and --set-string, once booted.
void write_preferences(engine::Runtime& runtime, const RunOptions& options);

// The default store: $XDG_DATA_HOME/outrider/prefs.yaml, or
// ~/.local/share/outrider/prefs.yaml; nothing when neither is known.
std::optional<std::filesystem::path> default_prefs_file();
