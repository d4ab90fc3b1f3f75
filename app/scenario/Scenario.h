#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/RunSetup.h"
#include "app/balance/PlayerProfile.h"
#include "app/scenario/EventPattern.h"
#include "engine/prefs/PrefsFormat.h"

namespace engine {
class ContentErrors;
}  // namespace engine

// Where in the scenario file something was written, for messages.
struct ScenarioPlace {
    int line = 0;
    int column = 0;
};

// One input the scenario gives: at a time (its input's), or once after the
// first event that matches `after` (plus `wait` seconds).
struct ScenarioStep {
    ScenarioPlace place;
    RunInput input;  // without a time when it waits for an event
    std::optional<EventPattern> after;
    double wait = 0.0;
    // An input the run may ignore (a button that may not be there): by
    // default an ignored input fails the scenario.
    bool optional = false;
};

// What must hold for the scenario to pass.
struct Expectation {
    enum class Kind { happens, never, count, pref, metric };
    ScenarioPlace place;
    Kind kind = Kind::happens;
    EventPattern pattern;  // every kind but pref
    // The window, in unscaled seconds, inclusive; the whole run by default.
    // With `since`, it is counted from each event that matches `since`, and
    // the expectation holds for each of them: "every wave is cleared within
    // two minutes of its start" (happens), "no damage within a second of a
    // respawn" (never). A window the run ended in is not held against it.
    double from = 0.0;
    std::optional<double> to;
    std::optional<EventPattern> since;
    std::int64_t min = 1;  // count
    std::optional<std::int64_t> max;
    std::string pref;  // pref: the key, and the value it ends with
    engine::PrefsValue value;
    // metric: a number of the balance report over the scenario's sessions
    // ("ads_per_minute" over "median" between 0.5 and 2).
    std::string metric;
    std::string over = "median";
    double low = 0.0, high = 0.0;

    // "scene.loaded name=Inventory within 0-2 s"
    std::string describe() const;
};

// A scenario file: its run's set-up (the content defaults to the built-in
// content, the clock to 2026-01-01T12:00:00, the frame rate to 60), the
// steps it presses and what it expects.
struct Scenario : RunSetup {
    Scenario() {
        clock = 0;
        fps = 60;
    }

    std::filesystem::path file;
    ScenarioPlace scene_place;
    std::optional<double> seconds;  // default 10 unless frames are given
    std::optional<std::int64_t> frames;
    std::optional<PlayerProfile> player;  // plays the screens, with the autopilot fighting and driving
    ScenarioPlace player_place;
    // The sessions the metric expectations look at: this run and the ones
    // on the seeds after it.
    std::uint32_t sessions = 1;
    ScenarioPlace ads_place;
    std::optional<std::filesystem::path> golden;  // the reviewed trace beside it
    std::vector<ScenarioStep> steps;
    std::vector<Expectation> expectations;
};

// Reads and checks a scenario file as strictly as content: an unknown key,
// a value of the wrong type or out of range, an event no trace holds is a
// ContentError naming the file, line and column; every error of the file is
// reported at once.
Scenario read_scenario(const std::filesystem::path& file);
// The same, keeping each error in `errors` and returning what could be read,
// so that the content's checks can add theirs to the same report.
Scenario read_scenario(const std::filesystem::path& file, engine::ContentErrors& errors);
// The same for YAML text; `file` names it and is where relative paths start.
Scenario read_scenario_text(const std::string& text, const std::filesystem::path& file);
