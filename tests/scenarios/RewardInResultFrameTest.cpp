// A finished rewarded video pays in the frame its result arrives in: a game
// that quits in that frame, or a run that ends with it, saves the store with
// the reward. Each screen that offers a video, through the command line.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/trace/Trace.h"
#include "tests/CliRun.h"

namespace {

namespace fs = std::filesystem;

// The screen's video is asked for at 1 s; its result arrives one frame later.
struct Offer {
    const char* name;
    std::vector<std::string> args;
    int frame_rate;
    const char* quit;  // the press, in the result frame, that quits; none where the screen has no way out
    const char* key;   // the balance the reward goes to; none when it pays no coins
    std::int32_t reward;
    const char* shown;  // what the result frame shows of the reward
};

std::int32_t saved(const fs::path& file, const char* key) {
    const engine::Trace trace;
    const engine::Log log{trace};
    engine::Prefs prefs(file, trace, log);
    prefs.load();
    return prefs.get_int(key, -1);
}

TEST(RewardInResultFrame, AQuitOrTheRunsEndInTheResultFrameSavesTheReward) {
    const std::vector<Offer> offers{
        {"main menu",
         {"--press", "1:/Canvas/FreeCoins", "--ads", "video.rewardedVideo=finished", "--press", "0.9:/Canvas/Exit"},
         60,
         "1.01:/ExitDialog/Yes",
         "HightScore",
         2000,
         R"("event":"pref","key":"HightScore","value":2000)"},
        {"armory",
         {"--scene", "Inventory", "--press", "1:/Canvas/FreeCoins", "--ads", "video.rewardedVideo=finished"},
         60,
         nullptr,
         "HightScore",
         2000,
         R"("event":"pref","key":"HightScore","value":2000)"},
        {"mission's continue",
         {"--scene", "ShantyTown", "--call", "0.5:FpsPlayer.take_damage=98", "--press", "1:/Canvas/GameOver/Continue",
          "--ads", "video.rewardedVideo=finished"},
         60,
         nullptr,
         nullptr,
         0,
         R"("event":"active","path":"/Canvas/GameOver","value":false)"},
        {"ad facade's rewarded video",
         {"--call", "1:GoogleAdMobController.AdmobRewardedVideo", "--ads", "banner.rewarded=ready", "--press",
          "0.9:/Canvas/Exit"},
         60,
         "1.01:/ExitDialog/Yes",
         "HightScore",
         2000,
         R"("event":"pref","key":"HightScore","value":2000)"},
        {"ad facade's video, vehicle menu",
         {"--scene", "VehicleMainMenu", "--call", "1:MenuHandlerMainMenu.ShowRewardedAd", "--ads",
          "video.rewardedVideo=finished"},
         50,
         "1.01:/Canvas/Entrance/Quit",
         "PlayerCoins",
         1500,
         R"("event":"pref","key":"PlayerCoins","value":1500)"},
    };
    const fs::path dir = fs::temp_directory_path() / ("outrider-result-frame-" + std::to_string(::getpid()));
    for (const Offer& offer : offers) {
        for (const bool quits : {true, false}) {
            if (quits && offer.quit == nullptr) continue;
            SCOPED_TRACE(std::string(offer.name) + (quits ? ", quit in the result frame" : ", run ends with it"));
            fs::remove_all(dir);
            const std::int64_t result_frame = offer.frame_rate + 1;
            std::vector<std::string> args{"run", "--prefs", (dir / "prefs.yaml").string(), "--format", "jsonl",
                                          "--clock", "2026-01-01T12:00:00"};
            args.insert(args.end(), offer.args.begin(), offer.args.end());
            if (quits) {
                args.insert(args.end(), {"--press", offer.quit, "--seconds", "3"});
            } else {
                args.insert(args.end(), {"--frames", std::to_string(result_frame + 1)});
            }
            const testing_support::CliResult run = testing_support::run_outrider(args);
            ASSERT_EQ(run.code, 0) << run.err;
            const std::string result_line = R"({"frame":)" + std::to_string(result_frame) + R"(,"time":)";
            EXPECT_NE(run.out.find(R"("event":"end","reason":")" + std::string(quits ? "quit" : "frames")), std::string::npos)
                << run.out;
            // The reward shows in the result frame itself.
            const auto shown = run.out.find(offer.shown);
            ASSERT_NE(shown, std::string::npos) << run.out;
            EXPECT_EQ(run.out.rfind(R"({"frame":)", shown), run.out.rfind(result_line, shown)) << run.out;
            if (offer.key != nullptr) {
                EXPECT_EQ(saved(dir / "prefs.yaml", offer.key), offer.reward);
            }
        }
    }
    fs::remove_all(dir);
}

}  // namespace
