/*
 * Reads scenario texts held in strings and checks both what becomes of a good text and what is
 * said about a bad one. A good text comes back as a Scenario whose set-up, steps and expectations
 * are compared field by field. A bad one ends in an engine::ContentError, whose message is
 * searched for file, line, column and wording. The file names passed in serve as labels for
 * places: these tests write no files.
 */
#include <gtest/gtest.h>

#include "app/scenario/Scenario.h"
#include "engine/binding/ContentError.h"

namespace {

// Turns the thrown error into its message. A text that is accepted gives "no error", which matches
// none of the expected messages, so a mistake that slips through fails its case. Other exception
// types are not caught here and fail the test by themselves.
std::string error_of(const std::string& text) {
    try {
        read_scenario_text(text, "s.yaml");
    } catch (const engine::ContentError& error) {
        return error.what();
    }
    return "no error";
}

TEST(ScenarioFile, ReadsTheSetUpStepsAndExpectations) {
    const Scenario scenario = read_scenario_text(R"(
scene: MainMenu
seed: 7
fps: 30
frames: 90
prefs: { ints: { HightScore: 1000 }, strings: { Scene: "1" } }
ads: [video.rewardedVideo=finished]
steps:
  - { at: 1.5, press: /Canvas/Play }
  - { after: { event: scene.loaded, name: Inventory }, wait: 0.5, autopilot: true }
expect:
  - { event: pref, with: { key: Scene }, within: [1, 2], count: { min: 2 } }
  - { pref: Scene, string: "1" }
)",
                                                 "dir/s.yaml");
    EXPECT_EQ(scenario.scene, "MainMenu");
    EXPECT_EQ(scenario.seed, 7u);
    EXPECT_EQ(scenario.frames, 90);
    EXPECT_FALSE(scenario.seconds) << "frames alone bound the run";
    // The expected values differ in type as well as content: 1000 under ints is held as a number,
    // while the quoted "1" under strings must not turn into the number 1.
    EXPECT_EQ(scenario.prefs.at("HightScore"), engine::PrefsValue{1000});
    EXPECT_EQ(scenario.prefs.at("Scene"), engine::PrefsValue{std::string("1")}) << "a string stays a string";
    ASSERT_EQ(scenario.steps.size(), 2u);
    EXPECT_EQ(scenario.steps[0].input.time, 1.5);
    EXPECT_EQ(scenario.steps[1].input.kind, engine::InputKind::autopilot);
    // The step says true, yet the input carries the text "on".
    EXPECT_EQ(scenario.steps[1].input.text, "on");
    EXPECT_EQ(scenario.steps[1].after->describe(), "scene.loaded name=Inventory");
    EXPECT_EQ(scenario.steps[1].place.line, 10);
    ASSERT_EQ(scenario.expectations.size(), 2u);
    // A count with only a min reads as "at least"; the plain count of 2 used elsewhere reads as "2
    // times".
    EXPECT_EQ(scenario.expectations[0].describe(), "pref key=Scene at least 2 times within 1-2 s");
    EXPECT_EQ(scenario.expectations[1].kind, Expectation::Kind::pref);
}

TEST(ScenarioFile, EveryMistakeIsNamedWithItsLineAndColumn) {
    // Each error is only a part of the message, so the wording behind it may grow. Columns count
    // from 1 and point at the value where the value is wrong: in "seed: abc" the value starts at
    // column 7. A step or expectation wrong as a whole is placed at its opening brace, column 5
    // after "  - ".
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"sed: 3", "s.yaml:1:1: unknown key 'sed' in the scenario (known: ads, autopilot,"},
        {"seed: abc", "s.yaml:1:7: seed is a whole number from 0 to 4294967295, got 'abc'"},
        {"fps: 0", "s.yaml:1:6: fps is a whole number from 1 to 1000, got '0'"},
        {"seconds: -1", "s.yaml:1:10: seconds is a number of seconds from 0 to 1000000000, got '-1'"},
        {"clock: yesterday", "s.yaml:1:8: clock is YYYY-MM-DDTHH:MM:SS, got 'yesterday'"},
        {"autopilot: yes", "s.yaml:1:12: autopilot is true or false, got 'yes'"},
        {"prefs: { ints: { Coins: lots } }", "s.yaml:1:25: the int preference Coins is a whole number"},
        {"steps:\n  - { press: /A }", "s.yaml:2:5: step 1 says when: either 'at: SECONDS' or 'after:"},
        {"steps:\n  - { at: 1, press: /A, call: X.Y }", "s.yaml:2:5: step 1 does one thing"},
        {"steps:\n  - { at: 1, wait: 2, press: /A }", "s.yaml:2:20: step 1: 'wait' goes with 'after'"},
        {"steps:\n  - { after: { name: X }, press: /A }", "s.yaml:2:14: step 1's after names its event"},
        {"steps:\n  - { at: 1, autopilot: maybe }", "s.yaml:2:25: step 1's autopilot is on or off, got 'maybe'"},
        {"steps:\n  - { at: 1, jump: high }", "s.yaml:2:14: unknown key 'jump' in step 1"},
        {"expect:\n  - { event: quit, count: 1, never: true }", "s.yaml:2:5: expectation 1 has 'count' or 'never'"},
        {"expect:\n  - { event: quit, within: [2, 1] }", "s.yaml:2:28: expectation 1's within ends before it starts"},
        {"expect:\n  - { pref: HightScore }", "s.yaml:2:5: expectation 1 says the value the preference ends with"},
        {"expect:\n  - { pref: A, int: 1, event: quit }", "s.yaml:2:5: expectation 1 checks a preference"},
        {"expect:\n  - { count: 2 }", "s.yaml:2:5: expectation 1 names an 'event' or a 'pref'"},
        {"expect:\n  - { event: quit, since: { event: press } }", "s.yaml:2:5: expectation 1: 'since' needs 'within"},
        {"expect:\n  - { event: quit, since: { event: press }, within: [0, 1], count: 2 }",
         "s.yaml:2:5: expectation 1: 'since' goes with an event that happens or never does"},
        {"seed: 1\nseed: 2", "s.yaml:2:1: the key 'seed' is given twice"},
        {"steps: [", "s.yaml:1:"},
        {"- 1", "s.yaml:1:1: the scenario is a map"},
    };
    for (const auto& c : cases)
        EXPECT_NE(error_of(c.text).find(c.error), std::string::npos) << c.text << "\n-> " << error_of(c.text);
}

// The three mistakes lie in different sections, so reading has to go on past the first and gather
// them into a single exception.
TEST(ScenarioFile, ReportsEveryErrorOfTheFileAtOnce) {
    const std::string error = error_of("seed: x\nfps: 0\nexpect:\n  - { pref: A }\n");
    EXPECT_NE(error.find("s.yaml:1:7:"), std::string::npos) << error;
    EXPECT_NE(error.find("s.yaml:2:6:"), std::string::npos) << error;
    EXPECT_NE(error.find("s.yaml:4:5:"), std::string::npos) << error;
}

}  // namespace
