/*
 * Drives the Native scene through AdsRun and compares the banner calls left in the trace, as whole
 * JSON lines, with the expected list. Since the lists are compared whole, a missing, extra or
 * reordered call fails. Both tests clear the trace after loading, so that only what their own
 * steps cause is counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ads/AdsRun.h"

namespace {

using ads_test::AdsRun;

std::string native_banner(int width, int height, const std::string& position) {
    return R"({"event":"ad","network":"banner","call":"native_banner.show","unit":"first-native-banner",)"
           R"("placement":"defaultNativeBanner","width":)" +
           std::to_string(width) + R"(,"height":)" + std::to_string(height) + R"(,"position":")" + position +
           R"(","margin":0})";
}

const std::string remove_native_banner =
    R"({"event":"ad","network":"banner","call":"native_banner.remove","placement":"defaultNativeBanner"})";

TEST(AdsNativeBanner, ShownWhileThePanelIsEnabledAndAskedForAgainOnEachEnable) {
    AdsRun run;
    run.load("Native");
    // Without this, calls made while the scene loads would stand in front of the expected ones.
    run.trace.clear();
    engine::SceneObject& panel = run.object("/Loading");
    panel.set_active(true);
    panel.set_active(false);
    panel.set_active(true);
    run.load("Start");

    const std::string large = native_banner(500, 170, "middle_center");
    const std::string small = native_banner(500, 165, "middle_center");
    EXPECT_EQ(run.ad_calls(),
              (std::vector<std::string>{large, small, remove_native_banner, large, small, remove_native_banner}))
        << "leaving the scene disables the panel";
}

TEST(AdsNativeBanner, EitherMarkerRemovesTheBannerBothShare) {
    AdsRun run;
    run.load("Native");
    run.trace.clear();
    run.object("/Loading").set_active(true);
    run.object("/Corner").set_active(true);
    // The Loading object is still active here, yet one remove call is expected: both markers use
    // the same placement, so disabling either takes the banner away.
    run.object("/Corner").set_active(false);
    run.run(1.1);

    EXPECT_EQ(run.ad_calls(), (std::vector<std::string>{native_banner(500, 170, "middle_center"),
                                                        native_banner(500, 165, "middle_center"),
                                                        native_banner(312, 290, "bottom_left"), remove_native_banner}));
    EXPECT_TRUE(run.log_messages().empty()) << "the removed banner reports no load";
}

}  // namespace
