#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/live/LiveSession.h"
#include "app/live/ScreenLayout.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "tests/TestRuntime.h"

namespace {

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
        widgets = lay_out_screen(session.runtime());
        for (const WidgetView& found : widgets)
            if (found.path == path) return &found;
        return nullptr;
    }

    static void expect_rect(const WidgetView& widget, std::vector<float> rect) {
        const std::vector<float> found{widget.left, widget.top, widget.width, widget.height};
        for (std::size_t i = 0; i < rect.size(); ++i) EXPECT_NEAR(found[i], rect[i], 0.01f) << widget.path << " " << i;
    }

    LiveSession session{options()};
    std::vector<WidgetView> widgets;
};

TEST_F(MainMenuScreen, ButtonsSitWhereTheirRectTransformsSayScaledToTheScreen) {
    struct Case {
        const char* path;
        std::vector<float> rect;  // left, top, width, height in screen pixels from the top left
    };
    const std::vector<Case> cases = {
        {"/Canvas/Armory", {853.333f, 183.333f, 346.667f, 86.667f}},
        {"/Canvas/Exit", {26.667f, 20.0f, 133.333f, 60.0f}},
        // The missions share their group's rectangle in rows, top to bottom.
        {"/Canvas/Missions/GreenRuins", {80.0f, 120.0f, 506.667f, 100.0f}},
        {"/Canvas/Missions/ShantyTown", {80.0f, 420.0f, 506.667f, 100.0f}},
        // A label without a RectTransform of its own fills its button.
        {"/Canvas/Armory/Label", {853.333f, 183.333f, 346.667f, 86.667f}},
    };
    for (const Case& c : cases) {
        const WidgetView* found = widget(c.path);
        ASSERT_NE(found, nullptr) << c.path;
        expect_rect(*found, c.rect);
    }
    const WidgetView& label = *widget("/Canvas/Armory/Label");
    EXPECT_EQ(label.text, "Armory");
    EXPECT_NEAR(label.font_size, 32.0f * 2 / 3, 0.01f);
    EXPECT_EQ(label.alignment, "center");
    EXPECT_TRUE(widget("/Canvas/Armory")->button);
}

TEST_F(MainMenuScreen, HiddenElementsAreLeftOutAndDisabledButtonsShownAsSuch) {
    EXPECT_EQ(widget("/Canvas/Loading/Label"), nullptr) << "the loading cover is inactive";
    EXPECT_EQ(widget("/ExitDialog/Yes"), nullptr) << "the exit dialog is closed";
    session.runtime().find("Armory")->get_component<engine::Button>()->set_interactable(false);
    ASSERT_NE(widget("/Canvas/Armory"), nullptr);
    EXPECT_FALSE(widget("/Canvas/Armory")->interactable);
    EXPECT_TRUE(widget("/Canvas/VehicleMode")->interactable);
}

}  // namespace
