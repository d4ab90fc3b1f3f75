// A whole front-end session through the command line, as a player would play
// it: splash, main menu, a mission chosen, coins from a rewarded video, a
// weapon bought in the armory and taken into the test mission.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/CliRun.h"
#include "tests/ExpectInOrder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::expect_in_order;

std::string session(const fs::path& prefs, const std::string& thread) {
    const testing_support::CliResult run = testing_support::run_outrider({
        "run", "--prefs", prefs.string(), "--format", "jsonl", "--seconds", "6",
        "--clock", "2026-05-01T09:00:00", "--ads", "video.rewardedVideo=finished", "--ads", "ads.thread=" + thread,
        "--press", "1:/Canvas/Missions/MiddleEast", "--press", "2:/Canvas/FreeCoins", "--press", "3:/Canvas/Next",
        "--press", "3.5:/Canvas/Buy", "--press", "4:/Canvas/Play"});
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
}

TEST(FrontEndSession, FromTheSplashThroughTheArmoryIntoTheMission) {
    const fs::path dir = fs::temp_directory_path() / ("outrider-session-" + std::to_string(::getpid()));
    const std::string trace = session(dir / "main" / "prefs.yaml", "main");
    expect_in_order(trace, {
                               R"("event":"scene.loaded","name":"MainMenu")",
                               R"("event":"pref","key":"Scene","value":"MiddleEast")",
                               R"("event":"active","path":"/Canvas/Loading","value":true)",
                               R"("event":"scene.loaded","name":"Inventory")",
                               R"("event":"ad","network":"video","call":"video.show","placement":"rewardedVideo")",
                               R"("message":"The ad was successfully shown.")",
                               R"("event":"pref","key":"HightScore","value":2000)",
                               R"("event":"pref","key":"currentWeapon1","value":1)",
                               R"("event":"pref","key":"HightScore","value":1000)",
                               R"("event":"pref","key":"currentWeapon","value":1)",
                               R"("event":"scene.loaded","name":"MiddleEast")",
                               R"("event":"owned","path":"/Player/Camera/CompactSMG","value":true)",
                           });
    EXPECT_EQ(trace.find(R"("level":"error")"), std::string::npos) << trace;

    // The same session with the ad networks calling back from their own
    // threads is the same trace, byte for byte.
    EXPECT_EQ(session(dir / "worker" / "prefs.yaml", "worker"), trace);
    fs::remove_all(dir);
}

}  // namespace
