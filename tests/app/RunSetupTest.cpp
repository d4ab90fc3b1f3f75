#include "app/RunSetup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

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

}  // namespace
