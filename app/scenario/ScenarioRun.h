#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/scenario/Scenario.h"

namespace engine {
class ClassRegistry;
class Runtime;
class TraceWriter;
}  // namespace engine

// What a check measured, for the spread over seeds.
enum class Measure {
    none,
    gap,    // seconds from each window's start to the event (from 0 without `since`)
    count,  // how many matching events came
    value,  // the value a preference ended with
};

// How one expectation (or the run itself) came out.
struct CheckResult {
    CheckResult() = default;
    CheckResult(ScenarioPlace at, std::string what, bool held, std::string happened)
        : place(at), description(std::move(what)), passed(held), detail(std::move(happened)) {}

    ScenarioPlace place;
    std::string description;
    bool passed = false;
    std::string detail;  // what happened: where it was met, or what was expected and what came
    Measure measure = Measure::none;
    std::vector<double> numbers;  // the gaps, or the count, or an int preference's value
    std::string value;            // a preference's final value as text; "" when it has none
};

struct ScenarioOutcome {
    std::vector<CheckResult> checks;
    std::vector<std::string> trace;    // JSON Lines, when asked to keep it
    std::optional<std::string> error;  // why it could not run at all ("file:line:column: …")
    // Ctrl-C or SIGTERM ended it between two frames (while an InterruptGuard
    // lives), so its checks judge a run cut short.
    bool interrupted = false;
};

struct ScenarioRunOptions {
    std::optional<std::uint32_t> seed;  // instead of the scenario's
    bool keep_trace = false;
    engine::TraceWriter* writer = nullptr;  // sees the trace as it happens
    std::optional<std::filesystem::path> record;
    // Called once the runtime has booted, before the first frame.
    std::function<void(engine::Runtime&)> on_boot;
};

// Runs the scenario once, headless, with its preferences in memory: its
// steps fed as input, its expectations checked against the trace and the
// final preferences. A run that fails (a scene that does not load, an error
// under strict rules) is a failed check of its own.
ScenarioOutcome run_scenario(const Scenario& scenario, const engine::ClassRegistry& classes,
                             const ScenarioRunOptions& options = {});
