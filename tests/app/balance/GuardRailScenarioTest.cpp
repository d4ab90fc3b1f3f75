/*
 * Checks that mistakes in a scenario that uses a player profile or metric expectations are
 * reported with a message that pins them down. The parameterized cases hand YAML text to
 * read_scenario_text and look for a fragment in the ContentError it throws. The last test reads
 * without an error, and the mistake surfaces only when run_scenario returns an outcome that holds
 * an error.
 */
#include <gtest/gtest.h>

#include "app/GameClasses.h"
#include "app/scenario/Scenario.h"
#include "app/scenario/ScenarioRun.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"

namespace {

const std::filesystem::path project = std::filesystem::path(OUTRIDER_CONTENT_DIR).parent_path();

struct BadGuardRail {
    const char* text;
    // A fragment searched for anywhere in the error. Where it begins with a position it pins that
    // too: in "  - { metric: ads_a_minute" the value starts at column 15 of the third line, hence
    // "3:15:".
    const char* message;
};

class BadGuardRailTest : public testing::TestWithParam<BadGuardRail> {};

TEST_P(BadGuardRailTest, IsAnErrorOfTheScenarioFile) {
    try {
        read_scenario_text(GetParam().text, project / "tests/scenarios/guard.yaml");
        // The checks sit in the catch block, so text that reads cleanly would pass unnoticed
        // without this.
        FAIL() << "read without an error";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, BadGuardRailTest,
    testing::Values(
        BadGuardRail{"player: players/casual.yaml\nexpect:\n  - { metric: ads_a_minute, between: [0, 1] }\n",
                     "3:15: expectation 1's metric 'ads_a_minute' is none of ads_per_minute,"},
        BadGuardRail{"player: players/casual.yaml\nexpect:\n  - { metric: ads_per_minute, over: mode, between: [0, 1] }\n",
                     "expectation 1's over is mean, median, p10, p90, min or max, got 'mode'"},
        BadGuardRail{"player: players/casual.yaml\nexpect:\n  - { metric: ads_per_minute }\n",
                     "expectation 1 says where the metric must lie"},
        BadGuardRail{"player: players/casual.yaml\nexpect:\n  - { metric: ads_per_minute, between: [2, 1] }\n",
                     "between ends below where it starts"},
        BadGuardRail{"player: players/casual.yaml\nexpect:\n  - { metric: deaths, event: died, between: [0, 1] }\n",
                     "checks a metric ('metric', 'over', 'between') or an event or a preference, not both"},
        BadGuardRail{"expect:\n  - { metric: deaths, between: [0, 1] }\n",
                     "2:5: a metric is of a player's sessions: the scenario names its 'player'"},
        BadGuardRail{"expect:\n  - { event: died, between: [0, 1] }\n", "'over' and 'between' go with 'metric'"},
        BadGuardRail{"player: players/casual.yaml\nautopilot: true\n", "leave out 'autopilot'"},
        BadGuardRail{"player: players/nobody.yaml\n", "nobody.yaml"},
        BadGuardRail{"player: players/casual.yaml\nsessions: 0\n", "sessions is a whole number from 1 to 100000"}));

TEST(GuardRailScenarioTest, AProfileWhoseMissionIsNoSceneDoesNotRun) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "outrider-balance-nowhere";
    std::filesystem::create_directories(dir);
    {
        std::FILE* file = std::fopen((dir / "lost.yaml").c_str(), "w");
        std::fputs("missions: [Atlantis]\n", file);
        // Closing flushes the buffered text, so the profile is complete on disk before the
        // scenario that names it is read.
        std::fclose(file);
    }
    // s.yaml is never written: its text is passed in, and the path names it in errors and tells
    // where lost.yaml lies.
    const Scenario scenario = read_scenario_text("player: lost.yaml\n", dir / "s.yaml");
    // Neither the scenario nor the profile gives a length, so this is the default session of 10
    // minutes, in seconds.
    EXPECT_EQ(scenario.seconds, 600.0) << "a player's scenario runs for the profile's session by default";
    engine::ClassRegistry classes;
    register_game_classes(classes);
    const ScenarioOutcome outcome = run_scenario(scenario, classes);
    ASSERT_TRUE(outcome.error);
    // Column 9 is where the value after "player: " starts, so the error points at the scenario's
    // reference to the profile, not into lost.yaml.
    EXPECT_NE(outcome.error->find("s.yaml:1:9: player profile lost: scene 'Atlantis' is not in the build list"), std::string::npos)
        << *outcome.error;
    std::filesystem::remove_all(dir);
}

}  // namespace
