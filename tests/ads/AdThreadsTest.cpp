// The ad networks working on threads of their own while the game plays: the
// game's calls land in the middle of the frame loop, the networks' workers
// answer concurrently, and the trace is that of main-thread networks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/ads/AdsRun.h"
#include "engine/runtime/ScriptedInput.h"

namespace {

using ads_test::AdsRun;

// Everything the facade and the native ad can ask of the networks, over and
// over: a call every third frame, for `seconds`, then a quiet second for the
// last answers to arrive.
std::vector<std::string> ad_traffic(const std::vector<std::string_view>& settings, double seconds) {
    static const std::vector<std::string_view> operations = {
        "GoogleAdMobController.ShowInterstitial",
        "GoogleAdMobController.AdmobRewardedVideo",
        "GoogleAdMobController.ShowBannerAtBottom",
        "AdmobNative.ShowNativeAd",
        "GoogleAdMobController.ShowVideoAdAndAdmob",
        "GoogleAdMobController.ShowNativeAdvanceRect",
        "GoogleAdMobController.ShowVideoAdAndAdmobRewarded",
        "GoogleAdMobController.LoadInterstitial",
        "GoogleAdMobController.HideBanner",
        "GoogleAdMobController.VideoNetworkRewardedAd",
        "AdmobNative.HideNativeAd",
        "GoogleAdMobController.HidenativeAdvance",
        "GoogleAdMobController.AdmobRewardedVideo",
    };
    AdsRun run(settings);
    run.load("Native");
    const double start = run.runtime.time().unscaled_time();
    const auto calls = static_cast<std::size_t>(seconds / 0.05);
    for (std::size_t i = 0; i < calls; ++i) {
        const std::string at = std::to_string(start + 0.05 * static_cast<double>(i + 1));
        EXPECT_FALSE(run.runtime.input().add_call(at + ":" + std::string(operations[i % operations.size()])));
    }
    run.run(seconds + 1.0);
    return run.trace.lines();
}

std::size_t count(const std::vector<std::string>& lines, std::string_view part) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

TEST(AdsThreads, TracesAreTheSameOnWorkerThreadsAsOnTheMainThreadForEveryOutcome) {
    struct Case {
        const char* name;
        std::vector<std::string_view> settings;
    };
    const Case cases[] = {
        {"out of the box", {}},
        {"everything fills",
         {"banner.interstitial=ready", "banner.rewarded=load:0.5", "video.default=skipped",
          "video.rewardedVideo=finished", "native=loaded"}},
        {"nothing fills",
         {"banner.interstitial=no-fill", "banner.rewarded=no-fill", "video.rewardedVideo=failed",
          "native=failed:No fill"}},
        {"instant loads",
         {"banner.interstitial=load:0", "banner.rewarded=load:0", "video.default=finished", "native=loaded:no-images"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string_view> on_main = c.settings;
        on_main.push_back("ads.thread=main");
        std::vector<std::string_view> on_worker = c.settings;
        on_worker.push_back("ads.thread=worker");

        const std::vector<std::string> main_trace = ad_traffic(on_main, 4.0);
        EXPECT_GT(count(main_trace, R"("event":"ad.event")"), 10u) << "the networks had plenty to say";
        EXPECT_EQ(ad_traffic(on_worker, 4.0), main_trace);
        EXPECT_EQ(ad_traffic(on_worker, 4.0), main_trace) << "and again";
    }
}

// Many frames of answers arriving while the game asks again: whatever the
// threads did meanwhile, every answer is heard once and every reward paid.
TEST(AdsThreads, BusyNetworksOnWorkerThreadsLoseNothing) {
    const std::vector<std::string> trace =
        ad_traffic({"banner.interstitial=load:0", "banner.rewarded=load:0.05", "video.rewardedVideo=finished",
                    "native=loaded", "ads.thread=worker"},
                   20.0);

    EXPECT_EQ(count(trace, R"("level":"error")"), 0u);
    const std::size_t rewarded_views = count(trace, R"("call":"rewarded.show","shown":true)");
    EXPECT_GT(rewarded_views, 20u);
    EXPECT_EQ(count(trace, R"("name":"onAdRewarded")"), rewarded_views);
    EXPECT_EQ(count(trace, R"("channel":"rewarded_video","name":"onAdClosed")"), rewarded_views);
    EXPECT_EQ(count(trace, R"("network":"native","name":"loaded")"), count(trace, R"("call":"native.load")"));
    EXPECT_EQ(count(trace, R"("channel":"interstitial","name":"onAdOpened")"),
              count(trace, R"("call":"interstitial.show","shown":true)"));

    // Each view of the banner network's rewarded video and each show of the
    // video network's pays once, into the stored balance.
    const std::size_t paid = rewarded_views + count(trace, R"("call":"video.show","placement":"rewardedVideo")");
    const std::string last_balance = *std::find_if(trace.rbegin(), trace.rend(), [](const std::string& line) {
        return line.find(R"("key":"HightScore")") != std::string::npos;
    });
    EXPECT_NE(last_balance.find(R"("value":)" + std::to_string(100 + 2000 * paid) + "}"), std::string::npos)
        << last_balance;
}

}  // namespace
