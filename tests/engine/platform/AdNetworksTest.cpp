/*
 * Runs the ad networks on a simulated clock and checks the answers they give, the lines they trace
 * and the handlers they call. The Networks fixture holds the parts they need; its frames() moves
 * time on by a sixtieth of a second and then runs the posted tasks, which is where ad events reach
 * their handlers. A test applies its settings first, then makes its requests, steps the frames and
 * compares. Frames count from 0, so a half-second load asked for before the first one is heard in
 * frame 30.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/BannerNetwork.h"
#include "engine/platform/NativeAds.h"
#include "engine/platform/SimulatedBannerNetwork.h"
#include "engine/platform/VideoNetwork.h"
#include "engine/trace/Trace.h"
#include "engine/trace/TraceWriters.h"
#include "tests/AllocationCounter.h"
#include "tests/TraceBodies.h"

namespace {

// The networks with the parts of a runtime they use, and its frames.
struct Networks {
    Networks() { trace.add_writer(recording); }

    // The clock is set between the two other steps so that lines written by posted tasks carry the
    // number of the frame they run in. The first call begins frame 0: after frames(31) the current
    // frame is 30.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            time.begin_frame();
            trace.set_clock(time.frame_count(), time.time());
            queue.run_posted(log);
        }
    }
    // The bodies start at the event field, without frame and time, so a test can compare whole
    // lines and leave the timing to frame_of_first.
    std::vector<std::string> events(std::string_view name) const {
        return testing_support::bodies(recording.events(name));
    }
    // A trace line opens with its frame number, so the text after the first colon starts with it
    // and stoll stops at the comma behind it: a line starting {"frame":30,"time":0.5 gives 30.
    // With no matching line the answer is -1, which is no frame's number.
    std::int64_t frame_of_first(std::initializer_list<std::string_view> parts) const {
        const auto found = recording.matching(parts);
        if (found.empty()) return -1;
        return std::stoll(found.front().substr(found.front().find(':') + 1));
    }

    // Order matters here. The log and the time are built from the trace, and the ads from trace,
    // log, time and queue; going down in reverse, the ads are destroyed while those still exist.
    engine::Trace trace;
    engine::RecordingTraceWriter recording;
    engine::Log log{trace};
    engine::Time time{trace};
    engine::MainThreadQueue queue;
    engine::AdNetworks ads{trace, log, time, queue};
};

std::string banner_event(std::string_view channel, std::string_view name, std::string_view message = "") {
    return R"({"event":"ad.event","network":"banner","channel":")" + std::string(channel) + R"(","name":")" +
           std::string(name) + R"(","message":")" + std::string(message) + R"("})";
}

TEST(AdsNetworks, SettingsChangeWhatTheNetworksDo) {
    Networks n;
    // configure answers with an error message or with nothing, so false means the setting was
    // taken.
    for (const std::string_view setting :
         {"video.default=ready", "video.rewardedVideo=skipped", "banner.interstitial=ready", "banner.rewarded=load:0.5", "ads.thread=worker"})
        ASSERT_FALSE(n.ads.configure(setting)) << setting;
    n.ads.video().initialize("game", false);
    EXPECT_TRUE(n.ads.video().is_ready("default"));
    // An outcome such as skipped also makes the placement ready: the ad can be shown and then ends
    // that way.
    EXPECT_TRUE(n.ads.video().is_ready("rewardedVideo"));
    EXPECT_TRUE(n.ads.banner().is_interstitial_ready());
    EXPECT_FALSE(n.ads.banner().is_rewarded_video_ready());
    EXPECT_EQ(n.ads.sdk_thread(), engine::AdThread::worker);

    n.ads.video().show("rewardedVideo", nullptr);
    n.ads.banner().load_rewarded_video("unit");
    n.frames(31);
    EXPECT_EQ(n.events("ad").front(),
              R"({"event":"ad","network":"video","call":"init","game":"game","test_mode":false})");
    EXPECT_EQ(n.events("ad").at(1),
              R"({"event":"ad","network":"video","call":"video.show","placement":"rewardedVideo","result":"skipped"})");
    EXPECT_EQ(n.frame_of_first({R"("name":"onAdLoaded")"}), 30) << "half a second at 60 frames a second";
    EXPECT_TRUE(n.ads.banner().is_rewarded_video_ready());
}

// The name differs from rewardedVideo only in its case, and names are compared exactly. Six calls
// use the wrong one, two in each pass, yet one warning is expected; a known placement that is not
// ready adds none.
TEST(AdsNetworks, AGameAskingForAPlacementTheNetworkDoesNotHaveIsWarnedOnce) {
    Networks n;
    n.ads.video().initialize("game", false);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(n.ads.video().is_ready("rewardedvideo"));
        n.ads.video().show("rewardedvideo", nullptr);
        EXPECT_FALSE(n.ads.video().is_ready("default")) << "known, only not ready";
    }
    EXPECT_EQ(n.events("log"),
              (std::vector<std::string>{R"x({"event":"log","level":"warning","message":"Video placement 'rewardedvideo' )x"
                                        R"x(is not set up on the video network (known: default, rewardedVideo)"})x"}));
}

TEST(AdsNetworks, FramesWaitingForALoadAllocateNothing) {
    Networks n;
    ASSERT_FALSE(n.ads.configure("banner.rewarded=load:5"));
    n.ads.banner().load_rewarded_video("unit");
    // Frames 0 and 1 take in the request, so the count starts with the load under way. It is due
    // after 5 seconds, at frame 300, and the 60 counted frames end at 61.
    n.frames(2);
    const std::int64_t before = testing_support::allocations_on_this_thread();
    n.frames(60);
    EXPECT_EQ(testing_support::allocations_on_this_thread() - before, 0);
    EXPECT_FALSE(n.ads.banner().is_rewarded_video_ready());
}

TEST(AdsNetworks, BadSettingsAreExplainedAndChangeNothing) {
    struct Case {
        std::string_view setting;
        std::string_view message;
    };
    // An empty name counts as a malformed setting, while video. without a placement is an unknown
    // one. Trailing text such as the s in 2s is refused rather than ignored, and placement names
    // must match in case.
    const Case cases[] = {
        {"banner.interstitial", "an ad setting is NAME=VALUE, got 'banner.interstitial'"},
        {"=ready", "an ad setting is NAME=VALUE, got '=ready'"},
        {"banner.interstitial=soon",
         "banner.interstitial expects ready, not-ready, no-fill or load:SECONDS, got 'soon'"},
        {"banner.rewarded=load:-1",
         "banner.rewarded expects load:SECONDS with a number of seconds of 0 or more, got 'load:-1'"},
        {"banner.rewarded=load:2s",
         "banner.rewarded expects load:SECONDS with a number of seconds of 0 or more, got 'load:2s'"},
        {"video.default=maybe", "video.default expects ready, finished, skipped, failed or not-ready, got 'maybe'"},
        {"video.rewardedvideo=finished",
         "video.rewardedvideo: unknown placement 'rewardedvideo' (known: default, rewardedVideo)"},
        {"video.other=not-ready", "video.other: unknown placement 'other' (known: default, rewardedVideo)"},
        {"native=yes", "native expects loaded, loaded:no-images or failed:MESSAGE, got 'yes'"},
        {"ads.thread=gpu", "ads.thread expects main or worker, got 'gpu'"},
        {"video.=ready",
         "unknown ad setting 'video.' (known: video.PLACEMENT, banner.interstitial, banner.rewarded, native, "
         "ads.thread)"},
        {"banner.banner=ready",
         "unknown ad setting 'banner.banner' (known: video.PLACEMENT, banner.interstitial, banner.rewarded, native, "
         "ads.thread)"},
    };
    for (const Case& c : cases) {
        Networks n;
        EXPECT_EQ(n.ads.configure(c.setting).value_or("accepted"), c.message);
        n.ads.video().initialize("game", false);
        EXPECT_FALSE(n.ads.video().is_ready("default")) << c.setting;
        EXPECT_FALSE(n.ads.banner().is_interstitial_ready()) << c.setting;
        EXPECT_EQ(n.ads.sdk_thread(), engine::AdThread::main) << c.setting;
    }
}

// The networks keep their own time: a paused game does not hold up a load.
TEST(AdsNetworks, LoadsCompleteOnUnscaledTimeOneAtATime) {
    Networks n;
    ASSERT_FALSE(n.ads.configure("banner.interstitial=load:2"));
    n.frames(1);
    // Scaled time stands still from frame 0 on, so a load counted on it would not come due. Two
    // seconds of unscaled time end at frame 120.
    n.time.set_time_scale(0.0f);
    n.ads.banner().load_interstitial("unit");
    n.ads.banner().load_interstitial("unit");
    n.frames(121);
    EXPECT_EQ(n.frame_of_first({R"("name":"onAdLoaded")"}), 120);
    EXPECT_EQ(n.recording.matching({R"("name":"onAdLoaded")"}).size(), 1u) << "the second load joined the first";
    EXPECT_TRUE(n.ads.banner().is_interstitial_ready());
}

TEST(AdsNetworks, FullScreenAdReportsItsViewInOrderAndIsUsedUp) {
    Networks n;
    ASSERT_FALSE(n.ads.configure("banner.rewarded=ready"));
    std::vector<std::string> heard;
    n.ads.banner().set_handler(
        engine::BannerChannel::rewarded_video,
        [&](const std::string& name, const std::string& message) { heard.push_back(name + ":" + message); });
    // Shown by a task that runs before the networks' own in the frame: its
    // events still wait for the next frame.
    n.queue.post([&] {
        n.ads.banner().show_rewarded_video();
        // The first show has used the ad up, so this one is refused and traced with shown false.
        n.ads.banner().show_rewarded_video();
    });
    // Requested after the task is posted, so the networks' own work in frame 0 comes behind it.
    n.ads.banner().show_banner("unit", engine::BannerSize::standard(), engine::AdPosition::top_center, 0, "banner");
    n.frames(2);
    EXPECT_EQ(n.frame_of_first({R"("call":"rewarded.show")"}), 0);
    EXPECT_EQ(n.frame_of_first({R"("name":"onAdOpened")"}), 1);
    // Only frames 0 and 1 run and the ad opens in frame 1, so the whole view is reported within
    // that frame. The rewarded event carries 1 as its message.
    EXPECT_EQ(heard, (std::vector<std::string>{"onAdOpened:", "onAdStarted:", "onAdCompleted:", "onAdRewarded:1",
                                               "onAdClosed:"}));
    EXPECT_EQ(n.recording.matching({R"("call":"rewarded.show","shown":false)"}).size(), 1u);
    EXPECT_FALSE(n.ads.banner().is_rewarded_video_ready());
}

TEST(AdsNetworks, BannerLoadIsReportedOnlyForTheRequestStillShownUnderItsName) {
    Networks n;
    const engine::BannerSize size = engine::BannerSize::standard();
    n.ads.banner().show_banner("unit", size, engine::AdPosition::top_center, 0, "kept");
    n.ads.banner().show_native_banner("unit", 10, 10, engine::AdPosition::top_center, 0, "removed");
    n.frames(30);
    // Replacing the banner under the same name starts its load afresh: the current frame is 29,
    // and 60 more make 89. The load of the first request, due at 60, is dropped, and so is that of
    // the removed banner, which leaves one event in the 130 frames.
    n.ads.banner().show_banner("unit", size, engine::AdPosition::bottom_center, 0, "kept");
    n.ads.banner().remove_native_banner("removed");
    n.frames(100);
    EXPECT_EQ(n.events("ad.event"), (std::vector<std::string>{banner_event("banner", "onAdLoaded")}));
    EXPECT_EQ(n.frame_of_first({R"("event":"ad.event")"}), 89) << "a second after the replacing show";
}

// The networks work on threads of their own; the handlers still run on the
// main thread, at the same frames and in the same order.
TEST(AdsDelivery, HandlersRunOnTheMainThreadWhicheverThreadTheNetworksWorkOn) {
    const auto delivery_run = [](engine::AdThread thread) {
        Networks n;
        n.ads.set_sdk_thread(thread);
        EXPECT_FALSE(n.ads.configure("video.default=finished"));
        const std::thread::id main_thread = std::this_thread::get_id();
        // Logging from the handler puts its turn into the recorded lines, so comparing two runs
        // also compares the frame and the order of the handlers.
        const auto remember = [&](std::string_view what) {
            EXPECT_EQ(std::this_thread::get_id(), main_thread) << what;
            n.log.info(what);
        };
        n.ads.banner().set_handler(engine::BannerChannel::interstitial,
                                   [&](const std::string& name, const std::string&) {
                                       remember(name);
                                       // Thrown to see that the failure is logged and that the
                                       // opened and closed events still reach this handler
                                       // afterwards.
                                       if (name == engine::BannerNetwork::loaded_event)
                                           throw std::runtime_error("handler broke");
                                   });
        n.ads.video().initialize("game", false);
        n.ads.video().show("default", [&](const std::string&, engine::VideoShowResult) { remember("result"); });
        n.ads.native().initialize([&] { remember("initialized"); });
        n.ads.banner().load_interstitial("unit");
        n.frames(62);
        n.ads.banner().show_interstitial();
        n.frames(2);
        return n.recording.lines();
    };
    const auto main_lines = delivery_run(engine::AdThread::main);
    // Whole lines are compared, frame and time included, so the worker may not shift an event by
    // even one frame.
    EXPECT_EQ(delivery_run(engine::AdThread::worker), main_lines);
    EXPECT_EQ(std::count_if(main_lines.begin(), main_lines.end(),
                            [](const std::string& line) {
                                return line.find("An ad event handler failed: handler broke") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(std::count_if(main_lines.begin(), main_lines.end(),
                            [](const std::string& line) { return line.find(R"("event":"log")") != std::string::npos; }),
              6)
        << "result, initialized, loaded, its failure, opened, closed";
}

// A network's worker finishes a load ahead of the frame it is due in; the
// game still sees the ad ready from that frame on, not a frame sooner.
TEST(AdsDelivery, ReadinessChangesInTheFrameItsLoadIsHeard) {
    for (const engine::AdThread thread : {engine::AdThread::main, engine::AdThread::worker}) {
        SCOPED_TRACE(std::string(engine::to_string(thread)));
        Networks n;
        n.ads.set_sdk_thread(thread);
        ASSERT_FALSE(n.ads.configure("banner.rewarded=load:0.5"));
        std::vector<std::int64_t> heard_in;
        n.ads.banner().set_handler(engine::BannerChannel::rewarded_video, [&](const std::string&, const std::string&) {
            heard_in.push_back(n.time.frame_count());
            EXPECT_TRUE(n.ads.banner().is_rewarded_video_ready());
        });
        n.frames(1);
        n.ads.banner().load_rewarded_video("unit");
        // Lets the worker finish before the frames go on, so a result that showed too early would
        // be caught by the loop below.
        n.ads.simulated_banner().sdk().wait_worked();
        std::int64_t first_ready = -1;
        for (int frame = 1; frame <= 40 && first_ready < 0; ++frame) {
            n.frames(1);
            if (n.ads.banner().is_rewarded_video_ready()) first_ready = n.time.frame_count();
        }
        EXPECT_EQ(first_ready, 30);
        EXPECT_EQ(heard_in, std::vector<std::int64_t>{30});
    }
}

}  // namespace
