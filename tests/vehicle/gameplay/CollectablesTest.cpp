/*
 * Runs the "Pickups" scene to check how pickups are sorted by name into tags and lists, how they
 * are shown and spun by distance in timed passes, and how the box raises its platform and switches
 * its score labels. Each test builds its own Pickups, so a destroyed pickup or a switched label
 * doesn't carry over to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "tests/vehicle/gameplay/HighwayScene.h"
#include "vehicle/gameplay/CollectableObjets.h"
#include "vehicle/gameplay/DisplayTotal.h"
#include "vehicle/gameplay/MagicBox.h"

namespace highway_test {
namespace {

struct Pickups {
    Pickups() : run(testing_support::test_data("traffic"), HighwayScene::options(1)) {
        run.boot("Pickups");
        // The tagging test runs no frame of its own, so the sorting has to be done by the end of
        // this one.
        run.frames(1);
    }
    engine::SceneObject& child(const std::string& name) { return run.object("/CollectableObjets/" + name); }
    engine::MeshRenderer& renderer(const std::string& name) {
        return *child(name).get_component<engine::MeshRenderer>();
    }
    float yaw(const std::string& name) { return child(name).transform().euler_angles().y; }

    testing_support::TestRuntime run;
};

TEST(CollectableObjets, DirectChildrenAreTaggedByNameTheLaterKindWinningAPlaceholderMatchingNothing) {
    Pickups scene;
    const struct {
        const char* path;
        const char* tag;
    } expected[] = {
        {"Battery", "Battery"},          {"Coins A", "TwentyFiveCoins"},
        {"Coins B", "HundredCoins"},      // named by both the 50 and the 100 field
        {"Coins B/Battery", "Untagged"},  // a grandchild
        {"500 Coins", "Untagged"},        // the 500 field keeps its placeholder
        {"Taken", "Untagged"},
    };
    for (const auto& e : expected) EXPECT_EQ(scene.child(e.path).tag(), e.tag) << e.path;
    auto& sorted = scene.run.component<CollectableObjets>("/CollectableObjets");
    // Five direct children; the grandchild battery isn't counted, which also keeps `batteries` at
    // one.
    EXPECT_EQ(sorted.collectableObjects.size(), 5u);
    EXPECT_EQ(sorted.batteries.size(), 1u);
    // "Coins B" sits in both the fifty and the hundred list, though it can carry only the later
    // tag.
    EXPECT_EQ(sorted.fiftyDollars.size(), 1u);
    EXPECT_EQ(sorted.hundredDollars.size(), 1u);
    EXPECT_TRUE(sorted.fiveHundredDollars.empty());
    // The renderers run parallel to the objects, so a pickup without one keeps an empty slot and
    // the indexes still match. The size is asserted first because the next line reads slot 0.
    ASSERT_EQ(sorted.collectableRenderers.size(), 5u);
    EXPECT_FALSE(sorted.collectableRenderers[0]) << "the battery has no renderer";
}

TEST(CollectableObjets, PickupsWithin50ShowAndSpinOncePerPassOfFourHundredthsFarOnesHide) {
    Pickups scene;
    std::vector<float> yaws;
    for (int frame = 0; frame < 8; ++frame) {
        scene.run.frames(1);
        yaws.push_back(scene.yaw("Coins A"));
    }
    // At 50 frames a second a pass runs every other frame and turns by 100 x 0.02 degrees.
    for (std::size_t i = 1; i < yaws.size(); ++i) {
        const float turned = yaws[i] - yaws[i - 1];
        // The first yaw tells which frames have the pass. If it is 0, the odd steps turn (0, 2, 2,
        // 4 and so on up to 8); otherwise the even ones do (2, 2, 4, 4 up to 8). Either way eight
        // frames hold four passes.
        EXPECT_NEAR(turned, i % 2 == (yaws[0] == 0.0f ? 1u : 0u) ? 2.0f : 0.0f, 1e-3f) << "frame " << i;
    }
    EXPECT_NEAR(yaws.back(), 8.0f, 1e-3f);
    EXPECT_TRUE(scene.renderer("Coins A").enabled()) << "49.99 away";
    EXPECT_FALSE(scene.renderer("Coins B").enabled()) << "exactly 50 away";
    EXPECT_EQ(scene.yaw("Coins B"), 0.0f);
    EXPECT_FALSE(scene.renderer("500 Coins").enabled());
    EXPECT_NEAR(scene.yaw("Battery"), 8.0f, 1e-3f) << "no renderer to show, still spinning";
    EXPECT_TRUE(scene.renderer("Taken").enabled()) << "an inactive pickup is left as it was";
}

TEST(CollectableObjets, APickupTakenForGoodIsSkippedAndTheOthersGoOnSpinning) {
    Pickups scene;
    scene.run.frames(2);
    // Destroyed after the lists were built, so the passes that follow meet an entry whose object
    // is gone.
    scene.run.runtime.destroy(scene.child("Battery"));
    scene.run.frames(1);
    const float before = scene.yaw("Coins A");
    // Four frames hold two passes whichever frame comes first, so the turn is 2 x 2 degrees.
    scene.run.frames(4);
    EXPECT_NEAR(scene.yaw("Coins A") - before, 4.0f, 1e-3f);
    EXPECT_TRUE(scene.run.trace.matching({R"("level":"error")"}).empty()) << scene.run.trace.text();
}

TEST(MagicBox, RaisesThePlatformAndShowsTheWinLabelWithItsTotalOnce) {
    Pickups scene;
    auto& box = scene.run.component<MagicBox>("/Box");
    box.AnimateBox();
    EXPECT_TRUE(scene.run.object("/Platform").get_component<engine::Animator>()->get_bool("PlatformEngaged"));
    // Cleared so that the count of text events below covers only the two DisplayScore calls.
    scene.run.trace.clear();
    box.DisplayScore(-5);
    box.DisplayScore(-5);
    EXPECT_FALSE(scene.run.object("/Lose").active_self());
    EXPECT_TRUE(scene.run.object("/Win").active_self());
    EXPECT_EQ(scene.run.component<engine::Text>("/Win/Total").text(), "-5");
    EXPECT_EQ(scene.run.trace.events("text").size(), 1u) << "the same number leaves the label untouched";
}

TEST(MagicBox, AWinLabelWithoutATotalOnlySwitchesTheLabels) {
    Pickups scene;
    // This box has no total to write to, so the call must pass over it and still switch both
    // labels.
    scene.run.component<MagicBox>("/PlainBox").DisplayScore(20);
    EXPECT_FALSE(scene.run.object("/PlainLose").active_self());
    EXPECT_TRUE(scene.run.object("/PlainWin").active_self());
    EXPECT_EQ(scene.run.component<engine::Text>("/Win/Total").text(), "");
}

}  // namespace
}  // namespace highway_test
