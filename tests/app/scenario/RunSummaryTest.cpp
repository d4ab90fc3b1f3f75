// What `outrider run --scenario FILE --summary` adds up after the trace.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/scenario/RunSummary.h"
#include "tests/CliRun.h"
#include "tests/TestRuntime.h"

namespace {

// Returns the output from the "Summary" heading on, so later searches cannot match a line of the
// trace by chance. A missing heading fails the test but still returns an empty string, because
// substr with npos would throw and hide the printed output.
std::string summary_of(const std::string& scenario) {
    const testing_support::CliResult run = testing_support::run_outrider({"run", "--scenario", scenario, "--summary"});
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string& text = run.out;
    const std::size_t at = text.find("Summary\n");
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.find(R"(end reason=seconds exit=0)"), std::string::npos) << "the trace comes first";
    return at == std::string::npos ? "" : text.substr(at);
}

// The label with its two trailing spaces is 18 characters long, so the number starts at at + 18,
// and stod stops at the unit behind it. Change the 18 together with the label. Without the label
// the result is -1.0, which fails the distance checks below.
double metres_in(const std::string& summary) {
    const std::size_t at = summary.find("distance driven:  ");
    EXPECT_NE(at, std::string::npos) << summary;
    return at == std::string::npos ? -1.0 : std::stod(summary.substr(at + 18));
}

TEST(RunSummary, AddsUpTheScenesTheCoinsEarnedAndSpentAndTheDistanceThePlayersCarMoved) {
    // From 500 coins: +300, -100, +50; the car drops for a second.
    const std::string summary = summary_of(testing_support::test_data("scenario/drive.yaml").string());
    EXPECT_NE(summary.find("  scenes visited:   Drive\n"), std::string::npos) << summary;
    // The two gains are added as 300 + 50 = 350 and the payment is kept apart, not netted to 250.
    // The 500 coins held at the start count as neither.
    EXPECT_NE(summary.find("  commando coins:   earned 350, spent 100\n"), std::string::npos) << summary;
    // A fall from rest covers half of 9.81 times 1 squared, about 4.9 m. The tolerance leaves room
    // for motion added up frame by frame.
    EXPECT_NEAR(metres_in(summary), 4.9, 0.3) << "half of g in the first second: " << summary;
}

TEST(RunSummary, CountsOnlyTheWayEachVehicleDroveAsThePlayer) {
    testing_support::TestRuntime game(testing_support::test_data("scenario"));
    RunSummary summary;
    game.boot("Swap");
    summary.attach(game.runtime);
    // Prints the same summary again at each call. The total carries on between calls, which the
    // last check relies on.
    const auto driven = [&] {
        std::ostringstream out;
        summary.print(out);
        return metres_in(out.str());
    };
    game.frames(60);  // the soldier falls for a second
    EXPECT_EQ(driven(), 0.0) << "a soldier walks";
    game.object("/Soldier").set_active(false);
    game.object("/Car").set_active(true);
    game.frames(60);
    const double car = driven();
    EXPECT_NEAR(car, 4.9, 0.3);
    game.object("/Car").set_active(false);
    game.object("/Truck").set_active(true);  // a kilometre away
    game.frames(60);
    // The total goes on from the car's 4.9 m to about 9.8 m. Were the change of vehicle counted as
    // movement, the truck's place would add about 1000 m.
    EXPECT_NEAR(driven(), car + 4.9, 0.3);
}

TEST(RunSummary, OfTheDemoTourCountsRewardsPurchaseKillsWavesAndTheDrive) {
    const std::string summary = summary_of(std::string(OUTRIDER_TEST_DATA_DIR) + "/../scenarios/tour.yaml");
    EXPECT_NE(summary.find("  scenes visited:   Splash → MainMenu → Inventory → MiddleEast → MainMenu → "
                           "VehicleMainMenu → Town_Highway\n"),
              std::string::npos)
        << summary;
    // 2000 of the first day's reward, 2000 of the video, 100 for each of the
    // five soldiers and 140 of the creatures the autopilot shoots in the
    // mission; the carbine costs 1500.
    EXPECT_NE(summary.find("  commando coins:   earned 4640, spent 1500\n"), std::string::npos) << summary;
    // Two waves cleared: the first one stored is where the mission starts.
    EXPECT_NE(summary.find("  waves cleared:    2\n  kills:            5\n"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("  distance driven:  0.0 m"), std::string::npos) << summary;
}

TEST(RunSummary, FollowsAPlainRunToo) {
    const testing_support::CliResult run = testing_support::run_outrider(
        {"run", "--prefs", "", "--fps", "20", "--seconds", "2.5", "--ads", "video.rewardedVideo=finished", "--press",
         "1:/Canvas/Missions/MiddleEast", "--press", "1.5:/Canvas/FreeCoins", "--summary"});
    EXPECT_EQ(run.code, 0) << run.err;
    // Searching for the end line and the heading as one string proves that the summary follows the
    // trace directly.
    const std::size_t end = run.out.find("end reason=seconds exit=0\nSummary\n");
    // This has to stop the test, since substr(end) would throw on npos.
    ASSERT_NE(end, std::string::npos) << run.out;
    const std::string summary = run.out.substr(end);
    EXPECT_NE(summary.find("  scenes visited:   Splash → MainMenu → Inventory\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("  commando coins:   earned 2000, spent 0\n"), std::string::npos) << summary;
}

}  // namespace
