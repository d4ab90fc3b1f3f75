// The quality buttons' pictures, the lens-flare switch, and the light and
// camera state its readers act on.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/PrefKeys.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/FlareLayer.h"
#include "engine/render/Light.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Image.h"
#include "tests/settings/SettingsHarness.h"

namespace {

using settings_test::SettingsRuntime;

// Checks the graphics options through what the player sees and what the trace records. The quality
// pictures are compared with the level the application holds, whether the level was set directly
// or by a button. The lens-flare switch is followed from its stored number to its picture and back
// through presses. The last test works on the light and the flare layer themselves and checks that
// only real changes are recorded.
struct GraphicsSettings : ::testing::Test {
    SettingsRuntime game;

    // Takes the button's name under the settings panel; an image without a sprite gives a marker
    // text instead of a null access.
    std::string picture(const std::string& button) {
        const engine::Sprite* sprite = game.component<engine::Image>("/Canvas/Settings/" + button).sprite();
        return sprite ? sprite->name : "<none>";
    }
    // The order is Low, Medium, High, and the expected arrays below rely on it.
    std::array<std::string, 3> quality_pictures() { return {picture("Low"), picture("Medium"), picture("High")}; }
    // The fallback of -99 is no value the tests store, so a missing key cannot pass for off.
    std::int32_t flares() { return game.runtime.prefs().get_int(keys::LensFlares, -99); }
};

TEST_F(GraphicsSettings, EachQualityButtonIsOnOnlyAtItsOwnLevel) {
    game.open("Settings");
    EXPECT_EQ(game.runtime.app().quality_names().size(), 6u);
    EXPECT_EQ(game.runtime.app().quality_level(), 5) << "the scene's starting level";
    EXPECT_EQ(quality_pictures(), (std::array<std::string, 3>{"LowOff", "MediumOff", "HighOn"}));

    // Three buttons face six levels: Low belongs to 0, Medium to 3 and High to 5. At 1, 2 and 4 no
    // button is lit, because a button needs its exact level and not the nearest one.
    const std::array<std::pair<int, std::array<std::string, 3>>, 6> levels{{
        {0, {"LowOn", "MediumOff", "HighOff"}},
        {1, {"LowOff", "MediumOff", "HighOff"}},
        {2, {"LowOff", "MediumOff", "HighOff"}},
        {3, {"LowOff", "MediumOn", "HighOff"}},
        {4, {"LowOff", "MediumOff", "HighOff"}},
        {5, {"LowOff", "MediumOff", "HighOn"}},
    }};
    for (const auto& [level, pictures] : levels) {
        game.runtime.app().set_quality_level(level);
        // The level is set behind the menu's back, so the buttons get one frame to notice it.
        game.frames(1);
        EXPECT_EQ(quality_pictures(), pictures) << "level " << level;
    }
}

TEST_F(GraphicsSettings, ThePressedQualityIsShownAndKeptWhenTheMenuLoadsAgain) {
    game.open("Settings");
    game.press("/Canvas/Settings/Medium");
    EXPECT_EQ(quality_pictures(), (std::array<std::string, 3>{"LowOff", "MediumOn", "HighOff"}));
    // Index 5 is the starting level applied when the scene opened, and index 3 comes from the
    // press.
    EXPECT_EQ(game.bodies({R"("event":"quality")"}),
              (std::vector<std::string>{R"({"event":"quality","index":5,"name":"Fantastic"})",
                                        R"({"event":"quality","index":3,"name":"Good"})"}));
    // If the starting level were applied on each load, this reload would put 5 back over the
    // player's 3.
    game.runtime.scenes().reload();
    game.frames(2);
    EXPECT_EQ(game.runtime.app().quality_level(), 3) << "the starting level applies once per run";
    EXPECT_EQ(quality_pictures(), (std::array<std::string, 3>{"LowOff", "MediumOn", "HighOff"}));
}

TEST_F(GraphicsSettings, AFreshInstallWritesZeroAndTheButtonTurnsFlaresOnAndOff) {
    game.open("Settings");
    EXPECT_EQ(flares(), 0);
    EXPECT_EQ(picture("LensFlares"), "FlaresOff");
    game.press("/Canvas/Settings/LensFlares");
    EXPECT_EQ(flares(), 1);
    EXPECT_EQ(picture("LensFlares"), "FlaresOn");
    game.press("/Canvas/Settings/LensFlares");
    EXPECT_EQ(flares(), 0);
    EXPECT_EQ(picture("LensFlares"), "FlaresOff");
    // The first 0 is written by opening the menu without a stored key, and the presses add 1 and
    // 0.
    EXPECT_EQ(game.bodies({R"("event":"pref")", R"("key":"LensFlares")"}),
              (std::vector<std::string>{R"({"event":"pref","key":"LensFlares","value":0})",
                                        R"({"event":"pref","key":"LensFlares","value":1})",
                                        R"({"event":"pref","key":"LensFlares","value":0})"}));
}

TEST(LensFlareSwitch, OnlyOneIsOnAndEveryOtherValueTurnsOn) {
    struct Case {
        std::int32_t stored;
        const char* picture;
        std::int32_t after_one_press;
        std::int32_t after_two_presses;
    };
    // A press turns 1 into 0 and anything else into 1. A stored 7 therefore shows as off, becomes
    // 1 on the first press and 0 on the second, and never returns to 7.
    for (const Case& c : {Case{0, "FlaresOff", 1, 0}, Case{1, "FlaresOn", 0, 1}, Case{7, "FlaresOff", 1, 0},
                          Case{-1, "FlaresOff", 1, 0}}) {
        SettingsRuntime game;
        game.runtime.prefs().set_int(keys::LensFlares, c.stored);
        game.open("Settings");
        // Opening the menu writes a default only when the key is missing, so even 7 and -1 must
        // still be there.
        EXPECT_EQ(game.runtime.prefs().get_int(keys::LensFlares), c.stored) << "an existing key is kept";
        EXPECT_EQ(game.component<engine::Image>("/Canvas/Settings/LensFlares").sprite()->name, c.picture)
            << "stored " << c.stored;
        game.press("/Canvas/Settings/LensFlares");
        EXPECT_EQ(game.runtime.prefs().get_int(keys::LensFlares), c.after_one_press) << "stored " << c.stored;
        game.press("/Canvas/Settings/LensFlares");
        EXPECT_EQ(game.runtime.prefs().get_int(keys::LensFlares), c.after_two_presses) << "stored " << c.stored;
    }
}

TEST_F(GraphicsSettings, RemovedFlaresAndADisabledFlareLayerAreRecorded) {
    game.open("Settings");
    auto& sun = game.component<engine::Light>("/Sun");
    auto& layer = game.component<engine::FlareLayer>("/Main Camera");
    ASSERT_NE(sun.flare(), nullptr);
    EXPECT_EQ(sun.flare()->name, "SunFlare");
    EXPECT_TRUE(layer.enabled());
    game.trace.clear();

    // Each change is made twice on purpose. The repeat changes nothing and must leave no event, so
    // these calls and the switch back on give three lines in all.
    sun.remove_flare();
    sun.remove_flare();
    layer.set_enabled(false);
    layer.set_enabled(false);
    EXPECT_EQ(sun.flare(), nullptr);
    EXPECT_FALSE(layer.enabled());
    layer.set_enabled(true);
    // The filter asks only for an event with an object path, so an event from any other object
    // would also show up and fail the comparison.
    EXPECT_EQ(game.bodies({R"("path":"/)"}),
              (std::vector<std::string>{R"({"event":"flare","path":"/Sun","flare":""})",
                                        R"({"event":"flare_layer","path":"/Main Camera","enabled":false})",
                                        R"({"event":"flare_layer","path":"/Main Camera","enabled":true})"}));
}

}  // namespace
