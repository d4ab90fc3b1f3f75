/*
 * Drives the ad facade's operations against simulated networks and compares the calls they make,
 * the lines they log and the coins they grant. Many tests are tables: a row names an operation,
 * the networks' state and the outcome, and a fresh AdsRun carries it out. An operation makes its
 * calls at once, while loads complete as the run advances, so tests either read the calls straight
 * away or let about a second pass first. Coins start at 100 and a grant adds 2000, read from the
 * Shop scene's label and from the stored balance.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ads/GoogleAdMobController.h"
#include "engine/core/World.h"
#include "engine/platform/AdNetworks.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "tests/ads/AdsRun.h"

namespace {

using ads_test::AdsRun;
using ads_test::frame_of;
using Operation = void (GoogleAdMobController::*)();

// The expected calls carry no frame or time, so tables compare what was called and leave the
// timing to frame_of. They are compared as strings, so spelling and field order must match the
// trace exactly.
const std::string load_interstitial =
    R"({"event":"ad","network":"banner","call":"interstitial.load","unit":"first-interstitial"})";
const std::string show_interstitial = R"({"event":"ad","network":"banner","call":"interstitial.show","shown":true})";
const std::string load_rewarded = R"({"event":"ad","network":"banner","call":"rewarded.load","unit":"first-rewarded"})";
const std::string show_rewarded = R"({"event":"ad","network":"banner","call":"rewarded.show","shown":true})";

// For example, "default" and "skipped" give a video.show call with placement default and result
// skipped. Nothing is escaped, so both must be free of quotes and backslashes.
std::string video_show(std::string_view placement, std::string_view result) {
    return R"({"event":"ad","network":"video","call":"video.show","placement":")" + std::string(placement) +
           R"(","result":")" + std::string(result) + R"("})";
}

// The size comes in as finished JSON fields, because a smart banner has one, "size":"smart", and a
// fixed one has two, such as "width":320,"height":50.
std::string banner_show(std::string_view call, std::string_view unit, std::string_view placement, std::string_view size,
                        std::string_view position) {
    return R"({"event":"ad","network":"banner","call":")" + std::string(call) + R"(","unit":")" + std::string(unit) +
           R"(","placement":")" + std::string(placement) + R"(",)" + std::string(size) + R"(,"position":")" +
           std::string(position) + R"(","margin":0})";
}

std::string coins_text(AdsRun& run) { return run.component<engine::Text>("/Canvas/Coins").text(); }

TEST(AdsFacade, LaterFacadeRemovesItselfAndTheFirstStaysInForce) {
    AdsRun run;
    // The address is kept to prove that the instance after the scene change is the same object.
    GoogleAdMobController* first = &run.facade();
    run.load("Shop");
    EXPECT_EQ(GoogleAdMobController::Instance(run.runtime).get(), first);
    EXPECT_EQ(run.runtime.world().find_objects_of_type<GoogleAdMobController>().size(), 1u);
    EXPECT_EQ(run.trace.matching({R"("event":"ad")", R"("call":"init")"}).size(), 2u) << "each network once";

    // The first facade's ids and handlers serve the new scene.
    run.trace.clear();
    run.facade().ShowInterstitial();
    run.run(1.1);
    EXPECT_EQ(run.ad_calls(), (std::vector<std::string>{load_interstitial, show_interstitial}));
}

// Each row compares the calls an operation makes in that moment. No frame passes, so an operation
// that has to load first shows up as the load alone.
TEST(AdsFacade, EachOperationAsksTheNetworksInItsOrder) {
    struct Case {
        const char* operation_name;
        Operation operation;
        std::vector<std::string_view> settings;
        std::vector<std::string> calls;
    };
    const std::string standard = R"("width":320,"height":50)";
    const std::string smart = R"("size":"smart")";
    // The rows pin which state decides. A ready video is used even when it ends skipped, and the
    // interstitial is the fallback when no video is ready. ShowVideoAd has no fallback.
    // VideoNetworkRewardedAd and ShowVideoAdAndAdmobRewarded look at the rewardedVideo placement,
    // so a ready default video does not help them. LoadInterstitial loads again although one is
    // ready. HideBanner removes two placements, and ShowNativeAdvanceAtLoading shows the same
    // placement twice, with heights 170 and then 165.
    const Case cases[] = {
        {"ShowVideoAd", &GoogleAdMobController::ShowVideoAd, {"banner.interstitial=ready"}, {}},
        {"ShowVideoAd",
         &GoogleAdMobController::ShowVideoAd,
         {"video.default=ready"},
         {video_show("default", "finished")}},
        {"ShowVideoAdAndAdmob",
         &GoogleAdMobController::ShowVideoAdAndAdmob,
         {"video.default=skipped", "banner.interstitial=ready"},
         {video_show("default", "skipped")}},
        {"ShowVideoAdAndAdmob",
         &GoogleAdMobController::ShowVideoAdAndAdmob,
         {"banner.interstitial=ready"},
         {show_interstitial}},
        {"ShowVideoAdAndAdmob", &GoogleAdMobController::ShowVideoAdAndAdmob, {}, {load_interstitial}},
        {"ShowInterstitial",
         &GoogleAdMobController::ShowInterstitial,
         {"banner.interstitial=ready"},
         {show_interstitial}},
        {"LoadInterstitial",
         &GoogleAdMobController::LoadInterstitial,
         {"banner.interstitial=ready"},
         {load_interstitial}},
        {"VideoNetworkRewardedAd",
         &GoogleAdMobController::VideoNetworkRewardedAd,
         {"video.default=ready", "banner.rewarded=ready"},
         {}},
        {"ShowVideoAdAndAdmobRewarded",
         &GoogleAdMobController::ShowVideoAdAndAdmobRewarded,
         {"video.default=ready"},
         {load_rewarded}},
        {"ShowVideoAdAndAdmobRewarded",
         &GoogleAdMobController::ShowVideoAdAndAdmobRewarded,
         {"video.rewardedVideo=ready", "banner.rewarded=ready"},
         {video_show("rewardedVideo", "finished")}},
        {"AdmobRewardedVideo", &GoogleAdMobController::AdmobRewardedVideo, {"banner.rewarded=ready"}, {show_rewarded}},
        {"ShowSmartBannerAtBottom",
         &GoogleAdMobController::ShowSmartBannerAtBottom,
         {},
         {banner_show("banner.show", "first-banner", "defaultBanner", smart, "bottom_center")}},
        {"ShowSmartBannerAtTop",
         &GoogleAdMobController::ShowSmartBannerAtTop,
         {},
         {banner_show("banner.show", "first-banner", "defaultBanner", smart, "top_center")}},
        {"ShowBannerAtBottom",
         &GoogleAdMobController::ShowBannerAtBottom,
         {},
         {banner_show("banner.show", "first-banner", "defaultBanner", standard, "bottom_center")}},
        {"ShowBannerAtTopCenter",
         &GoogleAdMobController::ShowBannerAtTopCenter,
         {},
         {banner_show("banner.show", "first-banner", "defaultBanner", standard, "top_center")}},
        {"HideBanner",
         &GoogleAdMobController::HideBanner,
         {},
         {R"({"event":"ad","network":"banner","call":"banner.remove","placement":"defaultBanner"})",
          R"({"event":"ad","network":"banner","call":"banner.remove","placement":"mybanner"})"}},
        {"ShowNativeAdvance",
         &GoogleAdMobController::ShowNativeAdvance,
         {},
         {banner_show("native_banner.show", "first-native-banner", "defaultNativeBanner", R"("width":728,"height":50)",
                      "bottom_center")}},
        {"ShowNativeAdvanceAtLoading",
         &GoogleAdMobController::ShowNativeAdvanceAtLoading,
         {},
         {banner_show("native_banner.show", "first-native-banner", "defaultNativeBanner", R"("width":500,"height":170)",
                      "middle_center"),
          banner_show("native_banner.show", "first-native-banner", "defaultNativeBanner", R"("width":500,"height":165)",
                      "middle_center")}},
        {"ShowNativeAdvanceRect",
         &GoogleAdMobController::ShowNativeAdvanceRect,
         {},
         {banner_show("native_banner.show", "first-native-banner", "defaultNativeBanner", R"("width":312,"height":290)",
                      "bottom_left")}},
        {"HidenativeAdvance",
         &GoogleAdMobController::HidenativeAdvance,
         {},
         {R"({"event":"ad","network":"banner","call":"native_banner.remove","placement":"defaultNativeBanner"})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation_name);
        AdsRun run;
        // A refused setting ends the test here; otherwise the row would run with the networks in
        // another state and could pass or fail for the wrong reason.
        for (const std::string_view setting : c.settings) ASSERT_FALSE(run.runtime.ads().configure(setting));
        // Drops the calls made while the run was set up, such as the networks' init.
        run.trace.clear();
        (run.facade().*c.operation)();
        EXPECT_EQ(run.ad_calls(), c.calls);
    }
}

// A completed interstitial load leads to its show, whichever of the three operations began it, and
// a change of scene in between does not cancel it.
TEST(AdsFacade, InterstitialAskedForIsShownOnceItsLoadCompletesAlsoOnALaterScreen) {
    struct Case {
        const char* operation_name;
        Operation operation;
        std::vector<std::string_view> settings;
    };
    // The last row starts with an interstitial ready, yet a load event is expected there too,
    // because LoadInterstitial asks for a new one anyway.
    const Case cases[] = {
        {"ShowVideoAdAndAdmob", &GoogleAdMobController::ShowVideoAdAndAdmob, {}},
        {"ShowInterstitial", &GoogleAdMobController::ShowInterstitial, {}},
        {"LoadInterstitial", &GoogleAdMobController::LoadInterstitial, {"banner.interstitial=ready"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation_name);
        AdsRun run(c.settings);
        (run.facade().*c.operation)();
        run.load("Shop");
        run.run(1.1);

        const auto loaded = run.trace.matching({R"("event":"ad.event")", R"("name":"onAdLoaded")"});
        const auto shown = run.trace.matching({R"("call":"interstitial.show")"});
        ASSERT_EQ(loaded.size(), 1u);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(ads_test::body(shown.front()), show_interstitial);
        EXPECT_EQ(frame_of(shown.front()), frame_of(loaded.front()) + 1) << "at the start of the next frame";
        // The ad arrives in a later frame than the last scene.loaded, so the load was still under
        // way when the scene changed.
        EXPECT_GT(frame_of(loaded.front()), frame_of(run.trace.events("scene.loaded").back()));
        // The message follows the event name after three spaces. These three events have none, so
        // their lines end in spaces.
        EXPECT_EQ(run.log_messages(), (std::vector<std::string>{"handler onAdmobEvent---onAdLoaded   ",
                                                                "handler onAdmobEvent---onAdOpened   ",
                                                                "handler onAdmobEvent---onAdClosed   "}));
    }
}

// The grant belongs to the start of the show, so a skipped or failed result still pays. When the
// placement is not ready nothing is paid, even if the fallback begins to load.
TEST(AdsFacade, VideoNetworkRewardGrantedWhenTheShowStartsAndNeverByFallback) {
    struct Case {
        const char* name;
        Operation operation;
        std::vector<std::string_view> settings;
        std::string coins;
        std::vector<std::string> calls;
    };
    // A start of 100 plus the grant of 2000 gives 2100. In the rows that are not ready the balance
    // stays at 100, because the default placement does not stand in for rewardedVideo.
    const Case cases[] = {
        {"skipped",
         &GoogleAdMobController::VideoNetworkRewardedAd,
         {"video.rewardedVideo=skipped"},
         "2100",
         {video_show("rewardedVideo", "skipped")}},
        {"failed",
         &GoogleAdMobController::VideoNetworkRewardedAd,
         {"video.rewardedVideo=failed"},
         "2100",
         {video_show("rewardedVideo", "failed")}},
        {"not ready",
         &GoogleAdMobController::VideoNetworkRewardedAd,
         {"video.default=ready", "banner.rewarded=ready"},
         "100",
         {}},
        {"skipped, with fallback",
         &GoogleAdMobController::ShowVideoAdAndAdmobRewarded,
         {"video.rewardedVideo=skipped"},
         "2100",
         {video_show("rewardedVideo", "skipped")}},
        {"not ready, with fallback",
         &GoogleAdMobController::ShowVideoAdAndAdmobRewarded,
         {"video.default=ready"},
         "100",
         {load_rewarded}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsRun run(c.settings);
        run.load("Shop");
        run.trace.clear();
        (run.facade().*c.operation)();
        run.frames(1);
        EXPECT_EQ(run.ad_calls(), c.calls);
        EXPECT_EQ(coins_text(run), c.coins);
        // The label and the stored balance are read separately, so a grant that reached just one
        // of them fails.
        EXPECT_EQ(std::to_string(run.stored_coins()), c.coins);
    }
}

// Unlike the interstitial, a rewarded video is not shown when its load completes: the first call
// loads it and a second call has to show it.
TEST(AdsFacade, RewardedVideoLoadsFirstAndGrantsOncePerCompletedView) {
    AdsRun run;
    run.load("Shop");
    run.trace.clear();
    run.facade().AdmobRewardedVideo();
    run.run(1.1);
    EXPECT_EQ(coins_text(run), "100") << "a completed load shows nothing and grants nothing";

    run.facade().AdmobRewardedVideo();
    run.frames(3);
    EXPECT_EQ(run.ad_calls(), (std::vector<std::string>{load_rewarded, show_rewarded}));
    // The rewarded event carries the amount 1, but the wallet grows by 2000. Completed and
    // rewarded both arrive for one view, and a grant on each would give 4100.
    EXPECT_EQ(run.log_messages(), (std::vector<std::string>{
                                      "handler onRewardedVideoEvent---onAdLoaded  rewarded: ",
                                      "handler onRewardedVideoEvent---onAdOpened  rewarded: ",
                                      "handler onRewardedVideoEvent---onAdStarted  rewarded: ",
                                      "handler onRewardedVideoEvent---onAdCompleted  rewarded: ",
                                      "handler onRewardedVideoEvent---onAdRewarded  rewarded: 1",
                                      "handler onRewardedVideoEvent---onAdClosed  rewarded: ",
                                  }));
    EXPECT_EQ(coins_text(run), "2100");
    EXPECT_EQ(run.stored_coins(), 2100);
}

TEST(AdsFacade, GrantInASceneWithoutWalletGoesToTheStoredBalance) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "ads-grant-prefs.yaml";
    // A file left by an earlier run could change the starting balance.
    std::filesystem::remove(file);
    AdsRun run({"banner.rewarded=ready"}, file);
    run.facade().AdmobRewardedVideo();
    run.frames(2);

    // A second Prefs with its own trace and log reads the file back, so the value comes from the
    // disk and not from the run's memory.
    engine::Trace trace;
    engine::Log log(trace);
    engine::Prefs saved(file, trace, log);
    saved.load();
    EXPECT_EQ(saved.get_int(keys::HightScore), 2100) << "saved with the grant";

    run.load("Shop");
    EXPECT_EQ(coins_text(run), "2100");
    std::filesystem::remove(file);
}

// The handler is called directly with each result. It pays for a finished show alone, unlike
// VideoNetworkRewardedAd, which pays when the show starts.
TEST(AdsFacade, VideoResultHandlerRewardsOnlyAFinishedShow) {
    struct Case {
        engine::VideoShowResult result;
        std::string coins;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {engine::VideoShowResult::finished, "2100", {}},
        {engine::VideoShowResult::skipped, "100", {}},
        {engine::VideoShowResult::failed, "100", {"The ad did not finish due to an error."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::to_string(c.result)));
        AdsRun run;
        run.load("Shop");
        run.trace.clear();
        run.facade().OnVideoAdsDidFinish("rewardedVideo", c.result);
        run.frames(1);
        EXPECT_EQ(coins_text(run), c.coins);
        EXPECT_EQ(run.log_messages(), c.log);
        // The size of the expected log doubles as the number of warnings, one for failed and none
        // otherwise, so the line must be logged at that level.
        EXPECT_EQ(run.trace.matching({R"("level":"warning")"}).size(), c.log.size());
    }
}

TEST(AdsFacade, NetworkEventsAreLoggedInTheirHandlersLines) {
    struct Case {
        const char* operation_name;
        Operation operation;
        std::string_view setting;
        std::vector<std::string> log;
    };
    // The banner rows need no particular outcome and set just the delivery thread. The other two
    // make the load fail, so the reason No fill appears at the end of the line.
    const Case cases[] = {
        {"ShowBannerAtTopCenter",
         &GoogleAdMobController::ShowBannerAtTopCenter,
         "ads.thread=main",
         {"handler onAdmobBannerEvent---onAdLoaded   "}},
        {"ShowNativeAdvanceRect",
         &GoogleAdMobController::ShowNativeAdvanceRect,
         "ads.thread=main",
         {"handler onAdmobNativeBannerEvent---onAdLoaded   "}},
        {"ShowInterstitial",
         &GoogleAdMobController::ShowInterstitial,
         "banner.interstitial=no-fill",
         {"handler onAdmobEvent---onAdFailedToLoad   No fill"}},
        {"AdmobRewardedVideo",
         &GoogleAdMobController::AdmobRewardedVideo,
         "banner.rewarded=no-fill",
         {"handler onRewardedVideoEvent---onAdFailedToLoad  rewarded: No fill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation_name);
        AdsRun run({c.setting});
        (run.facade().*c.operation)();
        run.run(1.1);
        EXPECT_EQ(run.log_messages(), c.log);
        // A failed load must not lead to a show, as a completed interstitial load would.
        EXPECT_TRUE(run.trace.matching({R"("call":"interstitial.show")"}).empty());
        EXPECT_TRUE(run.trace.matching({R"("call":"rewarded.show")"}).empty());
    }
}

// The worker calls the handlers; the grant and the shown coins still happen
// on the main thread, at the same frames as with main-thread delivery.
TEST(AdsFacade, WorkerDeliveryReachesTheWalletThroughTheMainThread) {
    // The interstitial and the rewarded video load side by side during the 1.1 s. The second call
    // to AdmobRewardedVideo then shows the loaded video, which brings the balance to 2100. The
    // trace is returned so that runs can be compared line by line.
    const auto rewarded_run = [](std::string_view thread) {
        AdsRun run({thread});
        run.load("Shop");
        run.facade().ShowInterstitial();
        run.facade().AdmobRewardedVideo();
        run.run(1.1);
        run.facade().AdmobRewardedVideo();
        run.frames(3);
        EXPECT_EQ(coins_text(run), "2100");
        EXPECT_EQ(run.stored_coins(), 2100);
        const auto rewarded = run.trace.matching({R"("event":"ad.event")", R"("name":"onAdRewarded")"});
        const auto shown = run.trace.matching({R"("event":"text")", R"("value":"2100")"});
        EXPECT_TRUE(!rewarded.empty() && !shown.empty() && frame_of(shown.front()) == frame_of(rewarded.front()))
            << "granted by the main thread in the frame of the event";
        return run.trace.lines();
    };
    const std::vector<std::string> on_main = rewarded_run("ads.thread=main");
    const std::vector<std::string> on_worker = rewarded_run("ads.thread=worker");
    EXPECT_EQ(on_worker, on_main);
    // A second worker run guards against an order that depends on how the threads happen to be
    // scheduled.
    EXPECT_EQ(on_worker, rewarded_run("ads.thread=worker"));
}

}  // namespace
