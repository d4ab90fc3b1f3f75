#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct RunOptions {
    std::filesystem::path content;
    std::filesystem::path prefs;
    std::optional<std::string> scene;
    double seconds = 10.0;
    std::optional<std::int64_t> frames;
    int fps = -1;
    std::uint32_t seed = 1;
    std::optional<std::uint64_t> clock;
    std::vector<std::pair<std::string, std::int32_t>> set_ints;
    std::vector<std::pair<std::string, std::string>> set_strings;
    std::vector<std::string> presses;
    std::vector<std::string> calls;
    std::vector<std::string> ads;  // settings of the simulated ad networks
    std::optional<double> poses;   // pose samples per second of game time
    bool jsonl = false;
};

// `outrider run`: boots the game headless, feeds it the scripted input and
// prints the trace. Preferences are saved when the run ends, as an
// application does when it closes. Returns the exit code.
int run_game(const RunOptions& options, std::ostream& out, std::ostream& err);

// The default store: $XDG_DATA_HOME/outrider/prefs.yaml, or
// ~/.local/share/outrider/prefs.yaml; nothing when neither is known.
std::optional<std::filesystem::path> default_prefs_file();
