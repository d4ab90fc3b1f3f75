/*
 * Checks how the Native scene turns a simulated native ad into texts and pictures, and how it lets
 * the ad go. Loading the scene already requests one ad, so the tests advance time past the load
 * and then read the scene's elements, the held ad and the trace. Hiding destroys the held ad but
 * leaves the elements alone. The last test repeats one run with both delivery threads and compares
 * the traces.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdmobNative.h"
#include "engine/assets/Assets.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/SimulatedNativeAd.h"
#include "engine/platform/SimulatedNativeAds.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/ads/AdsRun.h"

namespace {

using ads_test::AdsRun;
using ads_test::frame_of;

// The Native scene, loaded after the facade's scene.
struct NativeRun : AdsRun {
    // The settings go to AdsRun first, so they are in force when the scene asks for its ad by
    // itself.
    explicit NativeRun(const std::vector<std::string_view>& settings = {}) : AdsRun(settings) { load("Native"); }

    AdmobNative& native() { return AdmobNative::Instance(runtime).checked(); }
    std::string text(const std::string& name) { return component<engine::Text>("/NativeAd/" + name).text(); }
    std::string texture(const std::string& name) {
        const engine::Texture* shown = component<engine::RawImage>("/NativeAd/" + name).texture();
        return shown ? shown->name : "";
    }
    // The cast gives null both when no ad is held and when it is of another type, and either ends
    // in an exception. The reference is good as long as something else, such as adNative, owns the
    // ad.
    engine::SimulatedNativeAd& held() {
        auto ad = std::dynamic_pointer_cast<engine::SimulatedNativeAd>(native().adNative);
        if (!ad) throw std::runtime_error("no native ad held");
        return *ad;
    }
};

TEST(AdsNative, LoadedAdIsDrawnIntoTheScenesElements) {
    struct Case {
        const char* name;
        std::string_view setting;
        std::string body;
        std::vector<std::string> registrations;
    };
    const std::vector<std::string> parts{"icon:/NativeAd/Icon", "ad_choices:/NativeAd/Choices",
                                         "headline:/NativeAd/Headline", "call_to_action:/NativeAd/CallToAction",
                                         "advertiser:/NativeAd/Advertiser"};
    // The comparison below is ordered, so the image has to be registered ahead of the five parts.
    std::vector<std::string> with_image{"image:/NativeAd/Body"};
    with_image.insert(with_image.end(), parts.begin(), parts.end());
    // Without images the body keeps the scene's Placeholder and is not registered, while the other
    // parts stay the same.
    const Case cases[] = {
        {"with images", "native=loaded", "NativeAdImage", with_image},
        {"without images", "native=loaded:no-images", "Placeholder", parts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeRun run({c.setting});
        run.run(1.1);
        EXPECT_EQ(run.text("Headline"), "Sample Native Ad");
        EXPECT_EQ(run.text("CallToAction"), "Install");
        EXPECT_EQ(run.text("Advertiser"), "Simulated Advertiser");
        EXPECT_EQ(run.texture("Icon"), "NativeAdIcon");
        EXPECT_EQ(run.texture("Choices"), "NativeAdChoices");
        EXPECT_EQ(run.texture("Body"), c.body);
        EXPECT_EQ(run.held().registrations(), c.registrations);
    }
}

TEST(AdsNative, AdArrivingLastIsShownAndHeldAndHideDestroysIt) {
    NativeRun run;
    run.run(0.5);
    // Served after the scene's own request, so the second request gets this ad. Its empty icon and
    // its empty image list differ in effect: the icon is cleared, the body keeps its picture.
    run.runtime.ads().simulated_native().serve({"Second ad", "Play", "Other Advertiser", "", "SecondChoices", {}});
    run.native().ShowNativeAd();
    // Time now reaches 1.7 s, 1.2 s after the second request, which is enough for both ads to
    // arrive.
    run.run(1.2);

    EXPECT_EQ(run.trace.matching({R"("event":"ad.event")", R"("name":"loaded")"}).size(), 2u);
    EXPECT_EQ(run.held().serial(), 2);
    EXPECT_EQ(run.text("Headline"), "Second ad");
    EXPECT_EQ(run.text("CallToAction"), "Play");
    EXPECT_EQ(run.texture("Icon"), "") << "an ad without icon clears it";
    EXPECT_EQ(run.texture("Choices"), "SecondChoices");
    EXPECT_EQ(run.texture("Body"), "NativeAdImage") << "kept from the first ad";

    run.trace.clear();
    run.native().HideNativeAd();
    EXPECT_EQ(run.ad_calls(),
              (std::vector<std::string>{
                  R"({"event":"ad","network":"native","call":"native.destroy","unit":"test-native","ad":2})"}));
    EXPECT_EQ(run.text("Headline"), "Second ad") << "the UI stays as it was";
}

TEST(AdsNative, FailedLoadReportsInTheHeadlineOnly) {
    NativeRun run({"native=failed:No fill"});
    run.run(1.1);
    EXPECT_EQ(run.text("Headline"), "Native ad failed to load: No fill");
    EXPECT_EQ(run.text("CallToAction"), "...");
    EXPECT_EQ(run.text("Advertiser"), "...");
    EXPECT_EQ(run.texture("Body"), "Placeholder");
    EXPECT_TRUE(run.trace.events("raw_image").empty());
    EXPECT_EQ(run.log_messages(), (std::vector<std::string>{"Native ad failed to load: No fill"}));
    EXPECT_EQ(run.trace.matching({R"("call":"native.load")"}).size(), 1u) << "no retry";
}

TEST(AdsNative, HideBeforeAnyAdLoadedDoesNothing) {
    NativeRun run;
    // Drops the request the scene made on loading, which would otherwise count as an ad call
    // below.
    run.trace.clear();
    run.native().HideNativeAd();
    run.frames(1);
    EXPECT_TRUE(run.ad_calls().empty());
    EXPECT_TRUE(run.trace.events("log").empty());
}

TEST(AdsNative, WorkerDeliveryDrawsOnTheMainThreadAsMainDeliveryDoes) {
    const auto native_run = [](std::string_view thread) {
        NativeRun run({thread});
        run.run(0.5);
        run.native().ShowNativeAd();
        run.run(1.2);
        EXPECT_EQ(run.text("Headline"), "Sample Native Ad");
        EXPECT_EQ(run.held().serial(), 2);
        const auto loaded = run.trace.matching({R"("event":"ad.event")", R"("name":"loaded")"});
        const auto drawn = run.trace.matching({R"("event":"text")", R"("path":"/NativeAd/Headline")"});
        EXPECT_TRUE(!loaded.empty() && !drawn.empty() && frame_of(drawn.front()) == frame_of(loaded.front()) + 1)
            << "drawn by the main thread at the start of the next frame";
        return run.trace.lines();
    };
    // The whole traces are compared, so the delivery thread may not move a single event to another
    // frame.
    EXPECT_EQ(native_run("ads.thread=worker"), native_run("ads.thread=main"));
}

}  // namespace
