#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/RunSetup.h"
#include "app/TraceFilter.h"

// The command line's run: its set-up, how long it runs and what it shows.
struct RunOptions : RunSetup {
    static constexpr double default_seconds = 10.0;

    // The run stops at whichever of the two comes first; neither: never.
    std::optional<double> seconds;
    std::optional<std::int64_t> frames;
    std::vector<std::pair<std::string, std::int32_t>> set_ints;
    std::vector<std::pair<std::string, std::string>> set_strings;
    std::optional<double> poses;   // pose samples per second of game time
    bool jsonl = false;
    std::optional<std::filesystem::path> record;  // a recording of the run, for `outrider replay`
    bool summary = false;  // what the run amounted to, after the trace
    TraceFilter trace_filter;  // the events shown (--only, --except)
};

// `outrider run`: boots the game headless, feeds it the scripted input and
// prints the trace, which an `end` event closes. Preferences are saved when
// the run ends, as an application does when it closes. Exits with 1 when a
// scene fails to load, the preferences cannot be read or the final save
// fails, and under strict rules on any error or warning; each reason is also
// a line on `err`.
int run_game(const RunOptions& options, std::ostream& out, std::ostream& err);

// The default store: $XDG_DATA_HOME/outrider/prefs.yaml, or
// ~/.local/share/outrider/prefs.yaml; nothing when neither is known.
std::optional<std::filesystem::path> default_prefs_file();
