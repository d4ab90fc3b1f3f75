/*
 * Drives the Panels scene through scripted input and checks when panels, buttons and
 * self-destroying copies disappear. The fixture boots the scene and runs one frame, so each test
 * begins after startup. Tests queue input by time, run frames, then read the trace or the objects'
 * active state.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ScriptedInput.h"
#include "tests/TestRuntime.h"

namespace {

using testing_support::test_data;
using testing_support::TestRuntime;

// The number starts after the 7 characters of the key, and stod stops at the first character that
// cannot belong to it. The line must contain the key, because the result of find is used
// unchecked.
double time_of(const std::string& line) {
    const auto at = line.find("\"time\":");
    return std::stod(line.substr(at + 7));
}

struct PanelTest : ::testing::Test {
    PanelTest() {
        game.boot("Panels");
        game.frames(1);
    }
    TestRuntime game{test_data("frontend")};
};

TEST_F(PanelTest, SwapePlaysExitOnTheNextFrameAndHidesThePanel03sLater) {
    game.runtime.input().press_at(0.5, "/Settings/Close");
    game.run(1.0);
    const auto plays = game.trace.matching({R"("event":"anim")", R"("path":"/Settings/Frame")", R"("clip":"exit")"});
    const auto hides = game.trace.matching({R"("event":"active")", R"("path":"/Settings")", R"("value":false)"});
    ASSERT_EQ(plays.size(), 1u) << game.trace.text();
    ASSERT_EQ(hides.size(), 1u) << game.trace.text();
    const auto press = game.trace.events("press");
    ASSERT_EQ(press.size(), 1u);
    EXPECT_NEAR(time_of(plays[0]) - time_of(press[0]), 1.0 / 60, 1e-6) << "the clip starts one frame after the press";
    // The panel can only hide on a frame, so the 0.3 s may run over by up to one frame.
    EXPECT_NEAR(time_of(hides[0]) - time_of(plays[0]), 0.3, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(game.object("/Settings").active_self());
}

TEST_F(PanelTest, ClosingStandsStillWhileTheGameIsPaused) {
    game.runtime.input().press_at(0.1, "/Settings/Close");
    game.run(0.2);
    game.runtime.time().set_time_scale(0.0f);
    // Only about 0.1 s of the closing has passed by now, so 2 s would be ample if it ignored the
    // time scale.
    game.run(2.0);
    EXPECT_TRUE(game.object("/Settings").active_self());
    game.runtime.time().set_time_scale(1.0f);
    game.run(0.4);
    EXPECT_FALSE(game.object("/Settings").active_self());
}

TEST_F(PanelTest, ButtonSkipHidesItsObjectAndAHiddenOneStaysAsItIs) {
    game.runtime.input().press_at(0.1, "/Skip");
    game.run(0.2);
    EXPECT_FALSE(game.object("/Skip").active_self());
    game.runtime.input().add_call("0.3:/Skip#ButtonSkip.OnClick");
    game.run(0.2);
    EXPECT_EQ(game.trace.matching({R"("event":"active")", R"("path":"/Skip")"}).size(), 1u) << game.trace.text();
    EXPECT_TRUE(game.trace.events("log").empty()) << game.trace.text();
}

TEST_F(PanelTest, ASelfDestroyingCopyIsGoneOneSecondAfterItWasCreated) {
    game.run(0.5);
    const engine::Template* notice = game.content.find_template("Notice");
    ASSERT_NE(notice, nullptr);
    engine::Ref<engine::SceneObject> copy = &game.runtime.instantiate(*notice, {}, engine::Quat::identity());
    // The 2 s limit on the loop makes a copy that never goes fail the assertion instead of hanging
    // the test.
    const double created = game.runtime.time().time();
    while (copy && game.runtime.time().time() < created + 2.0) game.frames(1);
    ASSERT_FALSE(copy);
    // Destruction is at the end of the frame in which the second has passed.
    EXPECT_NEAR(game.runtime.time().time() - created, 1.0 + 1.0 / 60, 1e-6);
    EXPECT_EQ(game.runtime.find("Label"), nullptr) << "its children go with it";
}

}  // namespace
