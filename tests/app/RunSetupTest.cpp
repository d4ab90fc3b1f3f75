#include "app/RunSetup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scenario/Recording.h"
#include "app/scenario/Scenario.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "tests/CliRun.h"
#include "tests/TestRuntime.h"

namespace {

// The command line, a scenario and a recording all start their runtime
// through one RunSetup; whichever holds it, every field has to arrive.
TEST(RunSetup, EveryFieldReachesTheRuntimeWhicheverRunHoldsIt) {
    const std::uint64_t ticks = engine::DeviceClock::ticks_of(2030, 6, 15, 8, 30, 0);
    const std::filesystem::path store = std::filesystem::temp_directory_path() / "outrider-run-setup-prefs.yaml";
    const auto fill = [&](RunSetup& setup) {
        setup.seed = 7;
        setup.clock = ticks;
        setup.fps = 30;
        setup.screen = {800, 600};
        setup.prefs_file = store;
        setup.autopilot = true;
        setup.strict = true;
    };
    Scenario scenario;
    RecordingSetup recording;
    RunSetup plain;
    for (RunSetup* setup : {static_cast<RunSetup*>(&scenario), static_cast<RunSetup*>(&recording), &plain}) {
        fill(*setup);
        const engine::ContentLibrary content(testing_support::game_content(), testing_support::game_classes());
        engine::Runtime runtime(content, runtime_options(*setup));
        engine::Random same_seed(7);
        EXPECT_EQ(runtime.random().range(0, 1 << 30), same_seed.range(0, 1 << 30));
        EXPECT_EQ(runtime.now_ticks(), ticks);
        EXPECT_EQ(runtime.time().target_frame_rate(), 30);
        EXPECT_EQ(runtime.screen().width, 800);
        EXPECT_EQ(runtime.screen().height, 600);
        EXPECT_EQ(runtime.prefs().file(), store);
        EXPECT_TRUE(runtime.autopilot());
        EXPECT_TRUE(runtime.log().strict());
    }
}

// A scenario that names no clock or frame rate runs on its own defaults,
// not on the command line's (the machine's local time, the engine's rate).
TEST(RunSetup, AScenarioKeepsItsOwnClockAndFrameRateDefaults) {
    const Scenario scenario = read_scenario_text("seconds: 1\n", std::filesystem::temp_directory_path() / "s.yaml");
    const engine::RuntimeOptions options = runtime_options(scenario);
    EXPECT_EQ(options.clock_start, engine::DeviceClock::ticks_of(2026, 1, 1, 12, 0, 0));
    EXPECT_EQ(options.target_frame_rate, 60);
    const RunSetup command_line;
    EXPECT_FALSE(runtime_options(command_line).clock_start);
}

// The lines of a trace but how the command ended (a scenario's exit is its
// checks', a replay's its comparison) and the replay's verdict.
std::string without_end(const std::string& trace) {
    std::istringstream in(trace);
    std::string kept, line;
    while (std::getline(in, line))
        if (line.find(R"("event":"end")") == std::string::npos && !line.starts_with("identical")) kept += line + '\n';
    return kept;
}

// The same input, given on the command line, as a scenario's step or as a
// recording's line, reaches the runtime the same way: the three traces are
// one, and each shows what the input did.
TEST(RunSetup, AnInputGivenOnTheCommandLineInAScenarioOrARecordingRunsTheSame) {
    struct Case {
        const char* option;
        const char* at;
        const char* text;
        const char* recorded;  // the recording's line for it
        const char* shows;     // a line of the trace it makes
    };
    const Case cases[] = {
        {"press", "0.5", "/Canvas/FreeCoins", R"({"frame":30,"press":"/Canvas/FreeCoins"})",
         R"({"frame":30,"time":0.5,"event":"press","path":"/Canvas/FreeCoins"})"},
        {"call", "0.7", "ScoreManager.AddScore=100", R"({"frame":42,"call":"ScoreManager.AddScore=100"})",
         R"({"frame":42,"time":0.7,"event":"pref","key":"HightScore","value":100})"},
        {"axis", "0.9", "Mouse X=0.5@0.25", R"({"frame":69,"axis":"Mouse X=0"})",
         R"({"frame":69,"time":1.15,"event":"axis","name":"Mouse X","value":0})"},
    };
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("outrider-run-inputs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::filesystem::path recording = dir / "run.rec";
        const testing_support::CliResult given = testing_support::run_outrider(
            {"run", "--prefs", "", "--clock", "2026-01-01T12:00:00", "--seconds", "1.5", "--format", "jsonl",
             "--" + std::string(c.option), std::string(c.at) + ":" + c.text, "--record", recording.string()});
        ASSERT_EQ(given.code, 0) << given.err;
        EXPECT_NE(given.out.find(c.shows), std::string::npos) << given.out;
        EXPECT_NE(testing_support::file_text(recording).find(c.recorded), std::string::npos);

        const std::filesystem::path scenario = dir / "input.yaml";
        std::ofstream(scenario) << "seconds: 1.5\nsteps:\n  - { at: " << c.at << ", " << c.option << ": \"" << c.text
                                << "\" }\n";
        const testing_support::CliResult stepped =
            testing_support::run_outrider({"run", "--scenario", scenario.string(), "--format", "jsonl"});
        ASSERT_EQ(stepped.code, 0) << stepped.err;
        EXPECT_EQ(without_end(stepped.out), without_end(given.out));

        const testing_support::CliResult replayed =
            testing_support::run_outrider({"replay", recording.string(), "--format", "jsonl"});
        ASSERT_EQ(replayed.code, 0) << replayed.out << replayed.err;
        EXPECT_EQ(without_end(replayed.out), without_end(given.out));
    }
    std::filesystem::remove_all(dir);
}

// The command line quotes an input as it was written, time and all, in
// every message about it.
TEST(RunSetup, ACommandLineInputThatCannotBeGivenIsQuotedAsWritten) {
    const struct {
        const char* option;
        const char* written;
        const char* message;
    } cases[] = {
        {"--press", "soon:/Canvas/Play", "--press expected T:/Path/To/Button, got 'soon:/Canvas/Play'"},
        {"--press", "1:Canvas/Play", "--press expected T:/Path/To/Button, got '1:Canvas/Play'"},
        {"--call", "1:Nope.Go", "--call unknown component class 'Nope' in '1:Nope.Go'"},
        {"--call", "1:ScoreManager.AddScore=lots",
         "--call ScoreManager.AddScore takes an int, got 'lots' in '1:ScoreManager.AddScore=lots'"},
        {"--axis", "1:Mouse Z=1", "--axis unknown axis 'Mouse Z' in '1:Mouse Z=1'"},
        {"--axis", "1:Mouse X=1@0", "--axis expected a hold of more than 0 seconds after '@', got '1:Mouse X=1@0'"},
    };
    for (const auto& c : cases) {
        const testing_support::CliResult run =
            testing_support::run_outrider({"run", "--prefs", "", "--seconds", "1", c.option, c.written});
        EXPECT_EQ(run.code, exit_bad_arguments) << c.written;
        EXPECT_TRUE(run.err.starts_with("outrider run: " + std::string(c.message))) << run.err;
    }
}

}  // namespace
