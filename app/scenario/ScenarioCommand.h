#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>

#include "app/TraceFilter.h"

struct ScenarioCommandOptions {
    std::filesystem::path file;
    bool jsonl = false;
    std::optional<std::filesystem::path> record;
    bool summary = false;  // what the run amounted to, after the trace
    std::optional<std::uint32_t> seed;  // instead of the scenario's: one seed of a sweep again
    TraceFilter trace_filter;           // the events printed; the checks see them all
};

// `outrider run --scenario FILE [--seed N]`: runs the scenario once (on its
// own seed or on N) and prints its trace; each expectation that failed is a line on `err` and makes it exit
// with 1.
int run_scenario_command(const ScenarioCommandOptions& options, std::ostream& out, std::ostream& err);
