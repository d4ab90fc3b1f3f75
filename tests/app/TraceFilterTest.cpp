// What --only and --except show of the trace, and that the checks of a
// scenario still see all of it.
#include "app/TraceFilter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/CliRun.h"

namespace {

using testing_support::run_outrider;

// A filter is written as its two prefix lists, the ones to show and the ones to hide. An empty
// first list lets everything through, and hiding wins over showing: with scene and log shown and
// log.info hidden, the error line stays and the info line goes. A log line is matched as its name
// and level joined by a dot, so log.err catches the error line alone.
TEST(TraceFilter, ShowsEventsByTheStartOfTheirNamesAndLogLinesByLevel) {
    const engine::TraceField info[] = {{"level", std::string_view("info")}, {"message", std::string_view("hi")}};
    const engine::TraceField error[] = {{"level", std::string_view("error")}, {"message", std::string_view("no")}};
    const engine::TraceEvent loaded{0, 0.0, "scene.loaded", {}};
    const engine::TraceEvent camera{0, 0.0, "camera", {}};
    const engine::TraceEvent info_line{0, 0.0, "log", info};
    const engine::TraceEvent error_line{0, 0.0, "log", error};
    const engine::TraceEvent end{0, 0.0, "end", {}};
    const struct {
        TraceFilter filter;
        bool loaded, camera, info, error;
    } cases[] = {
        {{}, true, true, true, true},
        {{{"scene."}, {}}, true, false, false, false},
        {{{}, {"log.info", "camera"}}, true, false, false, true},
        {{{"log"}, {}}, false, false, true, true},
        {{{"log.err"}, {}}, false, false, false, true},
        {{{"scene", "log"}, {"log.info"}}, true, false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.filter.shows(loaded), c.loaded);
        EXPECT_EQ(c.filter.shows(camera), c.camera);
        EXPECT_EQ(c.filter.shows(info_line), c.info);
        EXPECT_EQ(c.filter.shows(error_line), c.error);
        EXPECT_TRUE(c.filter.shows(end)) << "the end closes every trace";
    }
    EXPECT_EQ(parse_prefixes("log.info,camera"), (std::vector<std::string>{"log.info", "camera"}));
    // One empty item anywhere in the list makes the whole list invalid, so a stray comma is
    // refused rather than read as a prefix that would match every name.
    for (const char* bad : {"", ",", "a,", ",a", "a,,b"}) EXPECT_FALSE(parse_prefixes(bad)) << bad;
}

TEST(TraceFilter, ThinsWhatARunAndAScenarioPrintButNotWhatTheyCheck) {
    // The ad prefix stands in both lists to show that hiding wins in a real run too, while audio
    // is already left out by not being among the shown ones. The times below are frames at 60 a
    // second: frame 13 is 13/60, printed as 0.217.
    const testing_support::CliResult run =
        run_outrider({"run", "--prefs", "", "--seconds", "2", "--except", "log.info,ad,audio", "--only", "scene.,log,ad"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "[    0.000 #0] scene.load name=Splash\n"
              "[    0.000 #0] scene.loaded name=Splash index=0\n"
              "[    0.200 #12] scene.load name=MainMenu\n"
              "[    0.217 #13] scene.loaded name=MainMenu index=1\n"
              "[    2.000 #120] end reason=seconds exit=0\n");

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("outrider-filter-" + std::to_string(::getpid()) + ".yaml");
    std::ofstream(file) << "fps: 20\nseconds: 1\nexpect:\n  - { event: pref, with: { key: AdsRemoved } }\n";
    const testing_support::CliResult scenario =
        run_outrider({"run", "--scenario", file.string(), "--only", "scene.loaded", "--format", "jsonl"});
    // Removed before the checks, so a failing one leaves no file behind.
    std::filesystem::remove(file);
    // The exit code carries the result of the expectation, so 0 here means that the pref event was
    // seen, although only scene.loaded is printed.
    EXPECT_EQ(scenario.code, 0) << scenario.err << "the expectation saw the pref event the trace did not show";
    EXPECT_EQ(scenario.out.find(R"("event":"pref")"), std::string::npos) << scenario.out;
    EXPECT_NE(scenario.out.find(R"("event":"scene.loaded","name":"MainMenu")"), std::string::npos) << scenario.out;
}

}  // namespace
