#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

struct ScenarioCommandOptions {
    std::filesystem::path file;
    bool jsonl = false;
    std::optional<std::filesystem::path> record;
    bool summary = false;  // what the run amounted to, after the trace
};

// `outrider run --scenario FILE`: runs the scenario once and prints its
// trace; each expectation that failed is a line on `err` and makes it exit
// with 1.
int run_scenario_command(const ScenarioCommandOptions& options, std::ostream& out, std::ostream& err);
