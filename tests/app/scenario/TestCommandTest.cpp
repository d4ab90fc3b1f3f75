// `outrider test` over small scenarios of the game's own content: what a
// designer reads when an expectation holds or fails, sweeps over seeds,
// golden traces and the JUnit report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/scenario/TestCommand.h"
#include "tests/CliRun.h"

namespace {

namespace fs = std::filesystem;

// The splash, then the main menu; a press of the first mission at 1 s.
constexpr const char* menu_scenario = R"(fps: 20
seconds: 2
steps:
  - { at: 1, press: /Canvas/Missions/MiddleEast }
expect:
  - { event: scene.loaded, with: { name: MainMenu }, within: [0, 1] }
  - { event: scene.loaded, with: { name: Inventory }, within: [0, 1] }
  - { event: pref, with: { key: Scene }, count: 2 }
  - { event: log, with: { level: error }, never: true }
  - { pref: Scene, string: GreenRuins }
)";

// What one call of test_scenarios left behind. The streams are kept apart because the report goes
// to out and the progress line to err.
struct Report {
    int code;
    std::string out;
    std::string err;
};

// Gives each test an empty folder of its own and removes it afterwards. The process id in the name
// keeps test processes that run side by side out of each other's files. Although dir is declared
// last, it is set before the constructor body runs, so create_directories sees the finished path.
struct TestCommandTest : ::testing::Test {
    TestCommandTest() { fs::create_directories(dir); }
    ~TestCommandTest() override { fs::remove_all(dir); }

    // Writes the text under the test's folder, replacing a file of the same name. The stream is a
    // temporary that closes at the end of its statement, so the text is on disk before the path is
    // returned.
    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path file = dir / name;
        std::ofstream(file) << text;
        return file;
    }
    // Runs the command's function directly, with string streams in place of the terminal. In the
    // braced options of the calls below, the files come first, the seeds third, the path of the
    // JUnit report fourth, the switch that writes golden traces fifth and the one for the progress
    // line sixth. A call that gives only five leaves the last at its default.
    Report test(TestOptions options) const {
        std::ostringstream out, err;
        const int code = test_scenarios(options, out, err);
        return {code, out.str(), err.str()};
    }

    fs::path dir = fs::temp_directory_path() / ("outrider-test-command-" + std::to_string(::getpid()));
};

TEST_F(TestCommandTest, SaysForEachExpectationWhatHappenedAndWhatWasExpected) {
    const fs::path file = write("menu.yaml", menu_scenario);
    const fs::path junit = dir / "report.xml";
    const Report run = test({{file}, 1, {}, junit, false, false});
    // One failed expectation is enough for exit code 1, even though two others pass.
    EXPECT_EQ(run.code, 1);
    const std::string f = file.string();
    // Each line is looked for by itself, so their order is not checked. The last entry is spelled
    // out as a std::string because the list needs elements of one type and the others are
    // concatenated strings.
    for (const std::string& line :
         {"PASS " + f +
              ":6 scene.loaded name=MainMenu within 0-1 s: scene.loaded name=MainMenu index=1 at 0.250 s (frame 5)\n",
          "FAIL " + f +
              ":7 scene.loaded name=Inventory within 0-1 s: came at 1.05 s; window 0-1 s (scene.loaded "
              "name=Inventory index=2 at 1.050 s (frame 21))\n",
          "FAIL " + f +
              ":8 pref key=Scene 2 times: expected 2, got 1, the first pref key=Scene value=MiddleEast at 1.000 s "
              "(frame 20)\n",
          "PASS " + f + ":9 no log level=error: none\n",
          "FAIL " + f + ":10 pref Scene ends as \"GreenRuins\": got \"MiddleEast\"\n",
          std::string("2 passed, 3 failed\n")})
        EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "in:\n" << run.out;

    std::ifstream in(junit);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each expectation counts as one test in the report, not each file: 5 tests, 3 of them
    // failures.
    EXPECT_NE(xml.find("<testsuites name=\"outrider test\" tests=\"5\" failures=\"3\">"), std::string::npos) << xml;
    // The message sits in an XML attribute, so its quotation marks have to be escaped.
    EXPECT_NE(xml.find("<failure message=\"got &quot;MiddleEast&quot;\"/>"), std::string::npos) << xml;
}

TEST_F(TestCommandTest, ABrokenScenarioFailsWithItsPlaceAndTheOthersStillRun) {
    const fs::path good = write("good.yaml", "seconds: 0.5\nexpect:\n  - { event: scene.loaded }\n");
    const fs::path typo = write("typo.yaml", "seconds: 1\nsteps:\n  - { at: 0.5, call: WeaponSwitch.Buy }\n");
    const fs::path bad = write("bad.yaml", "secs: 1\n");
    // Three steps that cannot act, each for another reason: its time lies after the end, its event
    // does not come, or its event comes but the wait runs past the end. The file has no
    // expectations; the steps alone make it fail.
    const fs::path late = write("late.yaml",
                                "seconds: 0.5\nsteps:\n  - { at: 0.75, press: /Canvas/Play }\n"
                                "  - { after: { event: quit }, press: /Canvas/Play }\n"
                                "  - { after: { event: scene.loaded }, wait: 1, press: /Canvas/Play }\n");
    const Report run = test({{good, typo, bad, late}, 2, {}, std::nullopt, false, false});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("PASS " + good.string() + ":3 scene.loaded"), std::string::npos) << run.out;
    // A wrong name in a step is reported with line and column and without a step result, while the
    // steps of late.yaml that were not reached carry only their line.
    EXPECT_NE(run.out.find("FAIL " + typo.string() + ":3:5: WeaponSwitch has no bound method 'Buy'"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("FAIL " + bad.string() + ":1:1: unknown key 'secs'"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("FAIL " + late.string() + ":3 step 1 at 0.75 s: the run ended at 0.5 s, before it\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(
        run.out.find("FAIL " + late.string() + ":4 step 2 after quit: its event never came, so it did not press\n"),
        std::string::npos)
        << run.out;
    // The first scene loads at 0 s, so a wait of 1 s makes the step due at 1 s, half a second
    // after the run has ended.
    EXPECT_NE(run.out.find("FAIL " + late.string() +
                           ":5 step 3 after scene.loaded: the run ended at 0.5 s, before it (due at 1 s)\n"),
              std::string::npos)
        << run.out;
    // The pass is good.yaml's one expectation. The failures are one for typo.yaml, one for
    // bad.yaml and three for the steps of late.yaml.
    EXPECT_NE(run.out.find("1 passed, 5 failed\n"), std::string::npos) << run.out;
}

TEST_F(TestCommandTest, ASweepChecksEveryExpectationForEverySeed) {
    const fs::path file = write("menu.yaml", menu_scenario);
    const Report run = test({{file}, 3, {4, 5, 6}, std::nullopt, false, false});
    // For a window without since, the gap is counted from the start of the run. MainMenu loads at
    // 0.25 s on each of the three seeds, so all four figures agree.
    EXPECT_NE(run.out.find(":6 scene.loaded name=MainMenu within 0-1 s: on 3 seeds; gaps min 0.25 s, median 0.25 s, "
                           "90th percentile 0.25 s, max 0.25 s\n"),
              std::string::npos)
        << run.out;
    // A sweep folds the seeds into one line per expectation: the failing seeds are listed, the
    // first of them is told in full and the rest are only counted. The spread at the end is of the
    // value in question, here how often the event came.
    EXPECT_NE(run.out.find(":8 pref key=Scene 2 times: failed on 3 of 3 seeds (4, 5, 6); seed 4: expected 2, got 1, the "
                           "first pref key=Scene value=MiddleEast at 1.000 s (frame 20); and 2 more seeds; counts min 1, "
                           "median 1, 90th percentile 1, max 1\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(":10 pref Scene ends as \"GreenRuins\": failed on 3 of 3 seeds (4, 5, 6); seed 4: got "
                           "\"MiddleEast\"; and 2 more seeds; final values \"MiddleEast\" on 3 seeds\n"),
              std::string::npos)
        << run.out;
    // The totals count each expectation once per seed: 2 that hold times 3 seeds give 6, and 3
    // that fail times 3 give 9.
    EXPECT_NE(run.out.find("6 passed, 9 failed\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "") << "no progress line for what is not a terminal";
    // The same sweep with the progress line switched on. It is redrawn in place by a carriage
    // return, hence the \r before the text.
    const Report watched = test({{file}, 3, {4, 5, 6}, std::nullopt, false, true});
    EXPECT_NE(watched.err.find("\r3 of 3 runs, "), std::string::npos) << watched.err;
    EXPECT_NE(watched.err.find(" s elapsed, about 0.0 s left"), std::string::npos) << watched.err;
    // After the return to the start of the line, the escape sequence erases to its end, so no rest
    // of the progress text stays in front of the report.
    EXPECT_TRUE(watched.err.ends_with("\r\x1b[K")) << "the line is cleared before the report";
    // Progress goes to err alone; the report must be the same with and without it.
    EXPECT_EQ(watched.out, run.out);
}

// Each event named by since opens a window of its own, and the expectation is judged once for
// each. A window that the end of the run cuts short before it is decided counts neither way.
TEST_F(TestCommandTest, AWindowSinceAnEventIsCheckedForEveryOneOfThem) {
    const fs::path file = write("since.yaml", R"(fps: 20
seconds: 2
steps:
  - { at: 1, press: /Canvas/Missions/MiddleEast }
  - { at: 1.5, press: /Canvas/Next }
  - { at: 1.95, press: /Canvas/Next }
expect:
  - { event: scene.loaded, since: { event: press }, within: [0, 0.1] }
  - { event: text, with: { path: /Canvas/WeaponName }, since: { event: press }, within: [0, 0.1] }
  - { event: log, with: { level: error }, since: { event: scene.loaded }, within: [0, 0.5], never: true }
  - { event: scene.loaded, with: { name: Inventory }, since: { event: scene.loaded, name: Splash }, within: [0, 0.5], never: true }
  - { event: quit, since: { event: quit }, within: [0, 1] }
  - { event: scene.loaded, with: { name: Inventory }, since: { event: scene.loaded, with: { name: MainMenu } }, within: [0, 0.5] }
)");
    const Report run = test({{file}, 1, {}, std::nullopt, false, false});
    const std::string f = file.string();
    // The quit line shows that a since event that does not come is a failure, so an expectation
    // cannot pass by having nothing to check. In the last line the gap is 1.05 - 0.25 = 0.8 s,
    // beyond the window of 0.5 s.
    for (const std::string& line :
         {"FAIL " + f +
              ":8 scene.loaded within 0-0.1 s of each press: failed for 1 of 2, the first: none came in the 0.5 s "
              "from the press at 1.5 s to the end of the run; window 0-0.1 s (press path=/Canvas/Next at 1.500 s "
              "(frame 30)) (1 more still open when the run ended)\n",
          "PASS " + f + ":9 text path=/Canvas/WeaponName within 0-0.1 s of each press: held for 3 of 3\n",
          "PASS " + f + ":10 no log level=error within 0-0.5 s of each scene.loaded: held for 3 of 3\n",
          "PASS " + f +
              ":11 no scene.loaded name=Inventory within 0-0.5 s of each scene.loaded name=Splash: held for 1 of 1\n",
          "FAIL " + f + ":12 quit within 0-1 s of each quit: expected at least one quit to count from, got none\n",
          "FAIL " + f +
              ":13 scene.loaded name=Inventory within 0-0.5 s of each scene.loaded name=MainMenu: failed for 1 of 1, "
              "the first: came 0.8 s after the scene.loaded at 0.25 s; window 0-0.5 s (scene.loaded name=Inventory "
              "index=2 at 1.050 s (frame 21))\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "in:\n" << run.out;
}

TEST_F(TestCommandTest, AMistakeNeverPassesAndATypoNamesTheNearestRightName) {
    // Two kinds of mistake are mixed here. A step that is well formed but finds nothing to act on
    // shows up while the scenario runs and is reported with its line and time. A name the content
    // does not know is reported with line and column.
    const struct {
        const char* text;
        const char* failure;  // after "FAIL FILE"
    } cases[] = {
        {"fps: 20\nseconds: 2\nsteps:\n  - { at: 1, press: /Canvas/Missions/MiddleEas }\n",
         ":4 step 1 press /Canvas/Missions/MiddleEas: it was ignored at 1.0 s: no such object (the nearest button: "
         "/Canvas/Missions/MiddleEast) (a step that may be ignored says 'optional: true')"},
        {"fps: 20\nseconds: 2\nsteps:\n  - { at: 1, call: GameMaster.Resume }\n",
         ":4 step 1 call GameMaster.Resume: it was ignored at 1.0 s: no such component in the scene"},
        {"fps: 20\nseconds: 2\nsteps:\n  - { after: { event: scene.loaded, name: MainMenu }, press: /Canvas/Nothing }\n",
         ":4 step 1 press /Canvas/Nothing: it was ignored at 0.25 s: no such object"},
        {"scene: MainMenuu\n",
         ":1:8: scene 'MainMenuu' is not in the build list; did you mean 'MainMenu'? (the build: Splash, MainMenu, "
         "Inventory,"},
        {"expect:\n  - { event: scene.loded }\n",
         ":2:14: expectation 1's event 'scene.loded' is no event of the trace; did you mean 'scene.loaded'?"},
        {"steps:\n  - { after: { event: pref, key: Coins }, wait: 1, call: WeaponSwich.Buy }\n",
         ":2:5: unknown component class 'WeaponSwich' in 'WeaponSwich.Buy'; did you mean 'WeaponSwitch'?"},
        {"expect:\n  - { event: quit, since: { event: scene.loaded, with: { name: MainMenuu } }, within: [0, 1], "
         "never: true }\n",
         ":2:27: scene 'MainMenuu' is not in the build list; did you mean 'MainMenu'?"},
        {"steps:\n  - { at: 1, ads: video.rewarded=finished }\n",
         ":2:5: video.rewarded: unknown placement 'rewarded' (known: default, rewardedVideo)"},
    };
    for (const auto& c : cases) {
        // The same file is overwritten for each case, so the expected places all refer to the text
        // just written.
        const fs::path file = write("typo.yaml", c.text);
        const Report run = test({{file}, 1, {}, std::nullopt, false, false});
        EXPECT_EQ(run.code, 1) << c.text << run.out;
        EXPECT_NE(run.out.find("FAIL " + file.string() + c.failure), std::string::npos) << c.text << "\n" << run.out;
    }
}

TEST_F(TestCommandTest, AFileReportsEveryMistakeInOneRoundAndAnOptionalStepMayBeIgnored) {
    // The four mistakes are of different kinds: a scene, a key, a bound method and an event name.
    // An unknown key must not keep the names in the rest of the file from being checked.
    const fs::path broken = write("broken.yaml",
                                  "scene: MainMenuu\nsecs: 1\nsteps:\n  - { at: 1, call: WeaponSwitch.Buy }\n"
                                  "expect:\n  - { event: scene.loded }\n");
    const Report run = test({{broken}, 1, {}, std::nullopt, false, false});
    const std::string f = broken.string();
    // The count of 4 failures also shows that no mistake is reported twice and that none brings a
    // follow-up failure with it.
    for (const std::string& line :
         {f + ":1:8: scene 'MainMenuu'", f + ":2:1: unknown key 'secs'", f + ":4:5: WeaponSwitch has no bound method 'Buy'",
          f + ":6:14: expectation 1's event 'scene.loded'", std::string("0 passed, 4 failed\n")})
        EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "in:\n" << run.out;

    // The object does not exist, so the press is ignored. The event press is still in the trace,
    // and the expectation finds it there.
    const fs::path optional = write("optional.yaml",
                                    "fps: 20\nseconds: 2\nsteps:\n  - { at: 1, press: /Canvas/Missing, optional: true }\n"
                                    "expect:\n  - { event: press, with: { path: /Canvas/Missing } }\n");
    const Report passed = test({{optional}, 1, {}, std::nullopt, false, false});
    EXPECT_EQ(passed.code, 0) << passed.out;
    // An optional step that was ignored adds no failure, and it is not counted as a pass either:
    // the 1 is the expectation.
    EXPECT_NE(passed.out.find("1 passed, 0 failed\n"), std::string::npos) << passed.out;
}

// Balance questions want the number: how long the waves take over many
// seeds, not only whether each was within the limit.
TEST_F(TestCommandTest, ASweepOver200SeedsGivesTheSpreadOfTheGapItMeasured) {
    // The same preference opens the window and closes it, so the gap is the time from one write to
    // a later one. The lower bound of 0.001 s shuts out a write at the very moment counted from,
    // which would give a gap of 0. The second expectation is there to fail, so that the report
    // also gives the spread of the final values.
    const fs::path file = write("waves.yaml", R"(scene: ShantyTown
fps: 30
seconds: 45
autopilot: true
expect:
  - { event: pref, with: { key: CURRENTWAVE }, since: { event: pref, with: { key: CURRENTWAVE } }, within: [0.001, 120] }
  - { pref: CURRENTWAVE, int: 1 }
)");
    std::vector<std::uint32_t> seeds(200);
    // Seeds 1 to 200 in rising order, so the list of failed seeds checked below starts with 1, 2,
    // 3.
    for (std::uint32_t i = 0; i < 200; ++i) seeds[i] = i + 1;
    const Report run = test({{file}, 4, seeds, std::nullopt, false, false});
    // The text runs up to and including "gaps min ", so the scan below starts exactly at the first
    // number.
    const std::string gaps = ":6 pref key=CURRENTWAVE within 0.001-120 s of each pref key=CURRENTWAVE: on 200 seeds; gaps min ";
    const std::size_t at = run.out.find(gaps);
    ASSERT_NE(at, std::string::npos) << run.out;
    double min = 0, median = 0, p90 = 0, max = 0;
    // sscanf returns how many values it stored. Anything less than 4 leaves some at their starting
    // 0, so the test stops here instead of comparing those.
    ASSERT_EQ(std::sscanf(run.out.c_str() + at + gaps.size(), "%lf s, median %lf s, 90th percentile %lf s, max %lf s",
                          &min, &median, &p90, &max),
              4)
        << run.out;
    // The figures themselves depend on the game's balance, so only what must hold for any such
    // spread is checked: it is positive, rises from min to max and stays within the window's 120
    // s.
    EXPECT_GT(min, 0.0);
    EXPECT_LE(min, median);
    EXPECT_LE(median, p90);
    EXPECT_LE(p90, max);
    EXPECT_LT(min, max) << "the waves take longer on some seeds than on others";
    EXPECT_LE(max, 120.0);
    // The wave a run ends on differs by seed, and the line says which seeds failed.
    EXPECT_NE(run.out.find(":7 pref CURRENTWAVE ends as 1: failed on 200 of 200 seeds (1, 2, 3,"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("; final values min "), std::string::npos) << run.out;
}

TEST_F(TestCommandTest, OneSeedOfASweepRunsAgainAloneWithItsTrace) {
    // The expectation is meant to fail: the failure line is what prints the score the run ended
    // with.
    const fs::path file = write("waves.yaml", "scene: ShantyTown\nfps: 30\nseconds: 30\nautopilot: true\n"
                                              "expect:\n  - { pref: HightScore, int: 0 }\n");
    const Report sweep = test({{file}, 2, {3, 4}, std::nullopt, false, false});
    // Cuts out the value between a label and the next semicolon or line end, since a sweep's line
    // goes on after the value and a single run's line stops there. With the 12-character label
    // "seed 3: got " found at 40, a value of three characters starts at 52 and ends before 55, and
    // 55 - 40 - 12 = 3. A missing label gives "none".
    const auto score_of = [](const std::string& text, const std::string& after) {
        const std::size_t at = text.find(after);
        return at == std::string::npos ? std::string("none") : text.substr(at + after.size(), text.find_first_of(";\n", at) - at - after.size());
    };
    const std::string swept = score_of(sweep.out, "seed 3: got ");
    // Without this, a label missing from both outputs would give "none" twice and the comparison
    // below would hold for nothing.
    ASSERT_NE(swept, "none") << sweep.out;
    const testing_support::CliResult again =
        testing_support::run_outrider({"run", "--scenario", file.string(), "--seed", "3", "--format", "jsonl"});
    // A plain run of a scenario checks its expectations too, and the failed one gives exit code 1.
    EXPECT_EQ(again.code, 1);
    // Here the verdict is read from err, because out holds the trace as JSON lines.
    EXPECT_EQ(score_of(again.err, "ends as 0: got "), swept) << again.err << sweep.out;
    const testing_support::CliResult other =
        testing_support::run_outrider({"run", "--scenario", file.string(), "--seed", "4", "--format", "jsonl"});
    EXPECT_NE(other.out, again.out) << "the seed decides the run";
    // The end event carries the same exit code. The line break is a separate literal because a raw
    // string would keep \n as two characters.
    EXPECT_TRUE(again.out.ends_with(R"("event":"end","reason":"seconds","exit":1})" "\n"));
}

TEST(Seeds, AreReadAsNumbersRangesAndListsOfThem) {
    EXPECT_EQ(parse_seeds("7"), (std::vector<std::uint32_t>{7}));
    // A range includes both of its ends.
    EXPECT_EQ(parse_seeds("1-3,9"), (std::vector<std::uint32_t>{1, 2, 3, 9}));
    EXPECT_EQ(parse_seeds("4294967295"), (std::vector<std::uint32_t>{4294967295u}));
    // Refused are a range that runs backwards or lacks its end, a negative number, an empty item
    // between commas, 4294967296 as one more than 32 bits can hold, and a range of 2000001 seeds,
    // although each of its numbers would fit.
    for (const char* bad : {"", "a", "3-1", "1-", "-2", "1,,2", "4294967296", "0-2000000"})
        EXPECT_FALSE(parse_seeds(bad)) << bad;
}

TEST_F(TestCommandTest, AGoldenTraceCatchesAChangeOfBehaviourAtItsFirstEvent) {
    const fs::path file = write("golden.yaml", "fps: 20\nseconds: 1\ngolden: golden.jsonl\n");
    // Without a stored trace the check fails instead of passing or quietly writing one; writing
    // takes the update switch.
    const Report missing = test({{file}, 1, {}, std::nullopt, false, false});
    EXPECT_NE(missing.out.find("FAIL " + file.string() + " golden trace golden.jsonl: no golden trace"),
              std::string::npos)
        << missing.out;

    // Seeds other than the scenario's own still write and check the golden trace, on its own seed.
    const Report update = test({{file}, 1, {7, 8}, std::nullopt, true, false});
    EXPECT_EQ(update.code, 0) << update.out;
    EXPECT_NE(update.out.find("golden trace golden.jsonl: written\n1 passed, 0 failed\n"), std::string::npos)
        << update.out;
    // The run now follows the trace just written, on the same seed, so it has to come out
    // identical.
    const Report same = test({{file}, 1, {}, std::nullopt, false, false});
    EXPECT_EQ(same.code, 0) << same.out;
    EXPECT_NE(same.out.find("PASS " + file.string() + " golden trace golden.jsonl: identical"), std::string::npos);

    // The reviewed trace had the main menu one frame later than the game loads it now.
    std::ifstream in(dir / "golden.jsonl");
    std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed here because the same file is opened for writing further down.
    in.close();
    const std::string loaded = R"({"frame":5,"time":0.25,"event":"scene.loaded","name":"MainMenu")";
    const std::size_t at = golden.find(loaded);
    ASSERT_NE(at, std::string::npos) << golden;
    // Each event is one line of the file, so the number of line breaks before the match plus 1 is
    // the event's number, counted from 1, as the report gives it.
    const std::size_t event = std::count(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
    // One frame at 20 frames a second is 0.05 s, so frame 5 at 0.25 s becomes frame 6 at 0.3 s.
    // Only this part of the line is exchanged; the rest of the event stays as written.
    golden.replace(at, loaded.size(), R"({"frame":6,"time":0.3,"event":"scene.loaded","name":"MainMenu")");
    std::ofstream(dir / "golden.jsonl") << golden;
    // Seeds 7 and 8 are given again, now without the update switch: the comparison must still be
    // made on the scenario's own seed.
    const Report changed = test({{file}, 1, {7, 8}, std::nullopt, false, false});
    EXPECT_EQ(changed.code, 1);
    EXPECT_NE(changed.out.find("FAIL " + file.string() + " golden trace golden.jsonl: event " + std::to_string(event) +
                               R"( differs: the golden trace has {"frame":6,"time":0.3,"event":"scene.loaded")"),
              std::string::npos)
        << changed.out;
    EXPECT_NE(changed.out.find(R"(, the run gave {"frame":5,"time":0.25,"event":"scene.loaded","name":"MainMenu")"),
              std::string::npos)
        << changed.out;
}

TEST_F(TestCommandTest, AGoldenTraceLivesBesideItsScenarioOrBelowItNeverElsewhere) {
    // An absolute path, one that climbs at once, one that goes down first and then climbs out, and
    // names without a file at their end.
    for (const std::string name : {"/etc/passwd", "../golden.jsonl", "sub/../../golden.jsonl", "sub/", ""}) {
        const fs::path file = write("outside.yaml", "fps: 20\nseconds: 0.5\ngolden: '" + name + "'\n");
        // The update switch is on, so this covers writing as well as reading.
        const Report run = test({{file}, 1, {}, std::nullopt, true});
        EXPECT_EQ(run.code, 1) << name;
        EXPECT_NE(run.out.find("FAIL " + file.string() + ":3:9: golden names a file beside the scenario or below it, "
                               "without '..', got '" + name + "'"),
                  std::string::npos)
            << run.out;
        // Lines of /etc/passwd commonly start with a user name and a colon, so this text would
        // show that the file's content had reached the report.
        EXPECT_EQ(run.out.find("root:"), std::string::npos) << run.out;
    }

    // Links on the way, to a file and to a folder elsewhere: neither read nor written through.
    const fs::path elsewhere = dir / "elsewhere";
    // The folder stands for a place outside the scenario's reach but lies inside the test's own,
    // so the fixture removes it as well.
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "victim.jsonl") << "someone else's file\n";
    fs::create_symlink(elsewhere / "victim.jsonl", dir / "linked.jsonl");
    fs::create_directories(dir / "below");
    fs::create_symlink(elsewhere, dir / "below" / "folder");
    // The folder link gets a file of its own to aim at, so damage done through either link can be
    // told apart in the check of both files.
    fs::copy_file(elsewhere / "victim.jsonl", elsewhere / "victim2.jsonl");
    // golden is the name given in the scenario; link is the part of its path that the message must
    // blame. For below/folder/victim2.jsonl that is the folder in the middle, since the file at
    // the end is a regular one.
    const struct {
        std::string golden;
        std::string link;
    } links[] = {{"linked.jsonl", (dir / "linked.jsonl").string()},
                 {"below/folder/victim2.jsonl", (dir / "below" / "folder").string()}};
    for (const auto& c : links) {
        const fs::path file = write("linked.yaml", "fps: 20\nseconds: 0.5\ngolden: " + c.golden + "\n");
        // Reading is tried first, then writing: both have to stop at the link with the same
        // message.
        for (const bool update : {false, true}) {
            const Report run = test({{file}, 1, {}, std::nullopt, update});
            EXPECT_EQ(run.code, 1) << c.golden;
            EXPECT_NE(run.out.find("'" + c.link + "' is a link; a golden trace is read and written only beside its "
                                   "scenario or below it"),
                      std::string::npos)
                << run.out;
            // The refusal names the link but must not quote what lies behind it.
            EXPECT_EQ(run.out.find("someone else"), std::string::npos) << run.out;
        }
    }
    // Checked after all four runs, so it covers the two that were asked to write.
    for (const char* victim : {"victim.jsonl", "victim2.jsonl"}) {
        std::ifstream in(elsewhere / victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's file\n") << victim;
    }

    // A FIFO in the golden trace's place is refused, not waited on.
    ASSERT_EQ(::mkfifo((dir / "fifo.jsonl").c_str(), 0600), 0);
    const fs::path fifo = write("fifo.yaml", "fps: 20\nseconds: 0.5\ngolden: fifo.jsonl\n");
    // Nothing opens this FIFO for writing, so an ordinary blocking open for reading would hang
    // here. That the call returns at all is part of the check.
    const Report waited = test({{fifo}, 1, {}, std::nullopt, false});
    EXPECT_NE(waited.out.find("golden trace fifo.jsonl: golden trace '" + (dir / "fifo.jsonl").string() +
                              "' cannot be read: a FIFO, not a regular file"),
              std::string::npos)
        << waited.out;

    // Written anew beside the scenario: a new file renamed over the old, so
    // another name of the old file keeps what it had.
    const fs::path kept = write("kept.yaml", "fps: 20\nseconds: 0.5\ngolden: below/kept.jsonl\n");
    std::ofstream(dir / "below" / "kept.jsonl") << "the reviewed trace\n";
    // The second name has to exist before the update. Both names then share one file, and writing
    // into it in place would change the text seen through either; a rename changes only what
    // kept.jsonl refers to.
    fs::create_hard_link(dir / "below" / "kept.jsonl", elsewhere / "other-name.jsonl");
    EXPECT_EQ(test({{kept}, 1, {}, std::nullopt, true}).code, 0);
    std::ifstream other(elsewhere / "other-name.jsonl");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "the reviewed trace\n");
    // Checks that kept.jsonl now holds the trace of this run: with the old text still in it, the
    // comparison would fail.
    EXPECT_EQ(test({{kept}, 1, {}, std::nullopt, false}).code, 0);
    // Only the trace and the folder link made above may be left; a temporary file forgotten after
    // the rename would show up here.
    for (const auto& entry : fs::directory_iterator(dir / "below"))
        EXPECT_TRUE(entry.path().filename() == "kept.jsonl" || entry.path().filename() == "folder") << entry.path();
}

}  // namespace
