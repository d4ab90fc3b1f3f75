// A session through the command line, as a player would play it: from the
// commando main menu into the vehicle menu, a stage chosen, every vehicle
// browsed on the stand, the last one bought and selected, and the stage
// started with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/CliRun.h"
#include "tests/ExpectInOrder.h"
#include "engine/content/ContentLibrary.h"
#include "engine/runtime/SceneManager.h"
#include "tests/TestRuntime.h"

namespace {

namespace fs = std::filesystem;
using testing_support::expect_in_order;

// Runs the game once through its command line with a timed list of presses, then judges the whole
// session from the trace it printed. The presses fall into three stretches: the menus before 3 s,
// the walk along the stand up to 8.4 s, and the purchase from 9 s, all inside the 10 seconds asked
// for. Coins, prices and the final index belong together, so changing one of them means changing
// the others. How the trace must end depends on whether the content library lists the stage.
TEST(VehicleMenuSession, FromTheCommandoMenuThroughTheShowroomOntoAStage) {
    // The process id keeps the preferences of test processes running side by side apart; clearing
    // the folder first makes the session start without stored preferences.
    const fs::path dir = fs::temp_directory_path() / ("outrider-vmenu-session-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::vector<std::string> args = {"run",
                                     "--prefs",   (dir / "prefs.yaml").string(),
                                     "--format",  "jsonl",
                                     "--seconds", "10",
                                     "--set-int", "PlayerCoins=20000",
                                     "--press",   "1:/Canvas/VehicleMode",
                                     "--press",   "2:/Canvas/Entrance/Play",
                                     "--press",   "2.2:/Canvas/GameType/FreeRide",
                                     "--press",   "2.4:/Canvas/FreeRideStages/Town_Highway"};
    // Ten presses from 3.0 s to 8.4 s move from vehicle 0 to vehicle 10, and the last one lands
    // before Buy at 9 s.
    for (int step = 0; step < 10; ++step) {
        args.push_back("--press");
        args.push_back(std::to_string(3.0 + 0.6 * step) + ":/Canvas/SelectVehicle/Next");
    }
    for (const char* press :
         {"9:/Canvas/SelectVehicle/Buy", "9.2:/Canvas/SelectVehicle/Select", "9.4:/Canvas/SelectVehicle/Drive"}) {
        args.push_back("--press");
        args.push_back(press);
    }
    const testing_support::CliResult run = testing_support::run_outrider(args);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string& trace = run.out;

    // The needles are fragments of trace lines. The prices below carry their closing quote, so
    // 2000 cannot match inside 20000.
    std::vector<std::string> expected = {
        R"("event":"scene.loaded","name":"MainMenu")",
        R"("event":"press","path":"/Canvas/VehicleMode")",
        R"("event":"scene.loaded","name":"VehicleMainMenu")",
        R"("event":"pref","key":"OwnedCarIndex0","value":1)",
        R"("event":"pref","key":"PlayerVolume","value":1)",
        R"("event":"text","path":"/Canvas/Coins/Label","value":"20000")",
        R"("event":"pref","key":"SceneIndex","value":"Town_Highway")",
        R"("event":"active","path":"/Canvas/SelectVehicle","value":true)",
        R"("event":"active","path":"/Showroom","value":true)",
    };
    // Each vehicle after the first shows its price as it comes onto the stand.
    for (const char* price : {"2000", "3500", "5000", "6500", "8000", "10000", "12000", "15000", "18000", "20000"})
        expected.push_back(std::string(R"("event":"text","path":"/Canvas/SelectVehicle/Buy/Price","value":")") + price +
                           "\"");
    // The last vehicle costs 20000, exactly the coins set at the start, so the purchase must leave
    // 0.
    for (const char* needle :
         {R"("event":"pref","key":"OwnedCarIndex10","value":1)", R"("event":"pref","key":"PlayerCoins","value":0)",
          R"("event":"prefs.saved")", R"("event":"text","path":"/Canvas/Coins/Label","value":"0")",
          R"("event":"active","path":"/Canvas/SelectVehicle/Select","value":true)",
          R"("event":"pref","key":"CarIndex","value":10)", R"("event":"press","path":"/Canvas/SelectVehicle/Drive")"})
        expected.push_back(needle);
    // The stage starts once the game has it; until then the menu says why not.
    const engine::ContentLibrary library(testing_support::game_content(), testing_support::game_classes());
    // Decides which of the two endings is expected, so the test holds with and without the stage
    // in the build list.
    bool built = false;
    for (const std::string& scene : library.build_list()) built = built || scene == "Town_Highway";
    expected.push_back(built ? R"("event":"scene.load","name":"Town_Highway")"
                             : R"(The stage \"Town_Highway\" is not in this build)");
    expect_in_order(trace, expected);
    // This covers the whole trace, so even the message about a stage that is not in the build must
    // not be logged as an error.
    EXPECT_EQ(trace.find(R"("level":"error")"), std::string::npos) << trace;
    fs::remove_all(dir);
}

}  // namespace
