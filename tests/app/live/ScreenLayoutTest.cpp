/*
 * Checks where widgets land on a 1280x720 screen when their scenes were laid out for a larger one.
 * Each fixture starts a session on a game scene and runs it until its screen is up; the tests then
 * lay the screen out from the runtime's present state and compare rectangles, texts and button
 * states by path. Layout is asked for anew after a change, because an earlier list of widgets does
 * not follow the game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/live/LiveSession.h"
#include "app/live/ScreenLayout.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "tests/TestRuntime.h"

namespace {

// Where a widget should be: left, top, width, height in screen pixels from the top left.
struct PlacedAt {
    const char* path;
    std::vector<float> rect;
};

// Looks up each case by path and compares its four numbers within a hundredth of a pixel. Widgets
// that no case names are ignored. A missing path ends this helper, skipping the later cases, but
// the calling test goes on.
void expect_placed(const std::vector<WidgetView>& widgets, const std::vector<PlacedAt>& cases) {
    for (const PlacedAt& c : cases) {
        const auto found =
            std::find_if(widgets.begin(), widgets.end(), [&](const WidgetView& w) { return w.path == c.path; });
        ASSERT_NE(found, widgets.end()) << c.path;
        const std::vector<float> rect{found->left, found->top, found->width, found->height};
        for (std::size_t i = 0; i < rect.size(); ++i) EXPECT_NEAR(rect[i], c.rect[i], 0.01f) << c.path << " " << i;
    }
}

// The main menu on a 1280x720 screen: two thirds of the 1920x1080 it was
// laid out for.
struct MainMenuScreen : ::testing::Test {
    static RunOptions options() {
        RunOptions made;
        made.content = testing_support::game_content();
        made.scene = "MainMenu";
        made.screen = {1280, 720};
        return made;
    }

    MainMenuScreen() { session.step(); }

    const WidgetView* widget(const std::string& path) {
        // Lays the screen out again on each call and keeps the list in the fixture, so a returned
        // pointer lasts only until the next call of this method. A widget that is not laid out
        // gives null.
        widgets = lay_out_screen(session.runtime());
        for (const WidgetView& found : widgets)
            if (found.path == path) return &found;
        return nullptr;
    }

    LiveSession session{options()};
    std::vector<WidgetView> widgets;
};

TEST_F(MainMenuScreen, ButtonsSitWhereTheirRectTransformsSayScaledToTheScreen) {
    // With a scale of 2/3, a left edge laid out at 1280 lands at 853.333 and a width of 520
    // becomes 346.667.
    expect_placed(lay_out_screen(session.runtime()), {
        {"/Canvas/Armory", {853.333f, 183.333f, 346.667f, 86.667f}},
        {"/Canvas/Exit", {26.667f, 20.0f, 133.333f, 60.0f}},
        // The missions share their group's rectangle in rows, top to bottom.
        {"/Canvas/Missions/GreenRuins", {80.0f, 120.0f, 506.667f, 100.0f}},
        {"/Canvas/Missions/ShantyTown", {80.0f, 420.0f, 506.667f, 100.0f}},
        // A label without a RectTransform of its own fills its button.
        {"/Canvas/Armory/Label", {853.333f, 183.333f, 346.667f, 86.667f}},
    });
    // This reference ends with the next call of widget(), so the label's checks come before the
    // one on its button.
    const WidgetView& label = *widget("/Canvas/Armory/Label");
    EXPECT_EQ(label.text, "Armory");
    EXPECT_NEAR(label.font_size, 32.0f * 2 / 3, 0.01f);
    EXPECT_EQ(label.alignment, "center");
    EXPECT_TRUE(widget("/Canvas/Armory")->button);
}

TEST_F(MainMenuScreen, HiddenElementsAreLeftOutAndDisabledButtonsShownAsSuch) {
    EXPECT_EQ(widget("/Canvas/Loading/Label"), nullptr) << "the loading cover is inactive";
    EXPECT_EQ(widget("/ExitDialog/Yes"), nullptr) << "the exit dialog is closed";
    // No step follows: the layout reads the button's state directly from the runtime. The second
    // button shows that the change touches just the one that was disabled.
    session.runtime().find("Armory")->get_component<engine::Button>()->set_interactable(false);
    ASSERT_NE(widget("/Canvas/Armory"), nullptr);
    EXPECT_FALSE(widget("/Canvas/Armory")->interactable);
    EXPECT_TRUE(widget("/Canvas/VehicleMode")->interactable);
}

// A mission on a 1280x720 screen, once its heads-up display is up.
struct MissionScreen : ::testing::Test {
    MissionScreen() {
        RunOptions options;
        options.content = testing_support::game_content();
        options.scene = "MiddleEast";
        options.screen = {1280, 720};
        // Held by pointer because the options are filled in this constructor's body, before the
        // session can be made.
        session = std::make_unique<LiveSession>(options);
        session->advance(3.0);
    }

    std::vector<WidgetView> widgets() { return lay_out_screen(session->runtime()); }

    std::unique_ptr<LiveSession> session;
};

TEST_F(MissionScreen, TheCreaturesNameTagsAndHealthBarsHangInTheSceneNotOnTheScreen) {
    // Without this flag an empty layout would pass, since the loop would have nothing to check.
    bool hud = false;
    for (const WidgetView& widget : widgets()) {
        EXPECT_EQ(widget.path.rfind("/Canvas/", 0), 0u) << widget.path << " is not on the player's screen";
        hud = hud || widget.path == "/Canvas/GamePlay/PauseButton";
    }
    EXPECT_TRUE(hud) << "the heads-up display is not laid out";
}

TEST_F(MissionScreen, ThePauseScreenLaysItsButtonsOutInAColumnAboveTwoSideBySide) {
    session->press("/Canvas/GamePlay/PauseButton");
    session->step();
    // Both groups are centred on x 640, half the screen. The column runs from 453.333 to 826.667;
    // the pair runs from 436.667 to 843.333 with a gap of 20 between 630 and 650. Menu ends at
    // 534.667, above the pair's top at 546.667.
    expect_placed(widgets(), {
        {"/Canvas/Pause/Resume", {453.333f, 193.333f, 373.333f, 73.333f}},
        {"/Canvas/Pause/Menu", {453.333f, 461.333f, 373.333f, 73.333f}},
        {"/Canvas/Pause/Armory", {436.667f, 546.667f, 193.333f, 66.667f}},
        {"/Canvas/Pause/RateUs", {650.0f, 546.667f, 193.333f, 66.667f}},
    });
}

}  // namespace
