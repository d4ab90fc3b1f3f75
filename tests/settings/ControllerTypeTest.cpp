// The steering-scheme buttons, the messages to the player, and the player's
// steering at the start of a scene.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/PrefKeys.h"
#include "engine/assets/Assets.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "tests/settings/SettingsHarness.h"

namespace {

using settings_test::SettingsRuntime;
using settings_test::SteeringProbe;
using Messages = std::vector<std::string>;

// Checks the steering choice from three sides: the stored number, the pictures of the two buttons,
// and the messages that reach a SteeringProbe on the player. Pictures are compared by sprite name,
// with a marker text when an image has no sprite. In the stored number 1 means tilt and 0 means
// keypad; a missing key acts like the keypad, while an unknown number steers like the keypad but
// lights neither button.
std::string picture(SettingsRuntime& game, const std::string& path) {
    const engine::Sprite* sprite = game.component<engine::Image>(path).sprite();
    return sprite ? sprite->name : "<none>";
}

TEST(ControllerType, AFreshInstallHighlightsTheKeypadWithoutWritingTheKey) {
    SettingsRuntime game;
    game.open("Settings");
    EXPECT_EQ(picture(game, "/Canvas/Settings/Keypad"), "KeypadOn");
    EXPECT_EQ(picture(game, "/Canvas/Settings/Tilt"), "TiltOff");
    // The highlight comes from a default, so opening the menu must not turn it into a stored
    // choice.
    EXPECT_FALSE(game.runtime.prefs().has_key(keys::ControllerType));
}

TEST(ControllerType, InAMenuTheChoiceIsStoredAndShownWithNothingSent) {
    SettingsRuntime game;
    game.open("Settings");
    game.press("/Canvas/Settings/Tilt");
    // The fallback of -1 keeps a missing key distinct from 0, which is the keypad.
    EXPECT_EQ(game.runtime.prefs().get_int(keys::ControllerType, -1), 1);
    EXPECT_EQ(picture(game, "/Canvas/Settings/Keypad"), "KeypadOff");
    EXPECT_EQ(picture(game, "/Canvas/Settings/Tilt"), "TiltOn");
    game.press("/Canvas/Settings/Keypad");
    EXPECT_EQ(game.runtime.prefs().get_int(keys::ControllerType, -1), 0);
    EXPECT_EQ(picture(game, "/Canvas/Settings/Keypad"), "KeypadOn");
    EXPECT_EQ(picture(game, "/Canvas/Settings/Tilt"), "TiltOff");
    // No player listens in this scene, and that must not lead to a warning or an error either.
    EXPECT_TRUE(game.problems().empty()) << game.trace.text();
}

TEST(ControllerType, AStoredValueNamingNoSchemeLeavesBothPicturesAsTheyWoke) {
    SettingsRuntime game;
    game.runtime.prefs().set_int(keys::ControllerType, 7);
    game.open("Settings");
    // Two more frames show that the pictures are not corrected later on.
    game.frames(2);
    EXPECT_EQ(picture(game, "/Canvas/Settings/Keypad"), "KeypadOff");
    EXPECT_EQ(picture(game, "/Canvas/Settings/Tilt"), "TiltOff");
}

TEST(ControllerType, ThePlayerFollowsTheStoredSchemeFromTheStartAndEveryChoice) {
    // Only a stored 1 enables the accelerometer. The row without a value leaves the key unset, as
    // on a fresh install.
    const std::vector<std::pair<std::optional<std::int32_t>, std::string>> cases{{std::nullopt, "DisableAccelerometer"},
                                                                                 {0, "DisableAccelerometer"},
                                                                                 {1, "EnableAccelerometer"},
                                                                                 {7, "DisableAccelerometer"}};
    for (const auto& [stored, message] : cases) {
        SettingsRuntime game;
        if (stored) game.runtime.prefs().set_int(keys::ControllerType, *stored);
        game.open("Mission");
        // The whole list is compared, so the player must get one message at the start and no
        // second one.
        EXPECT_EQ(game.component<SteeringProbe>("/Player").received, Messages{message})
            << "stored " << stored.value_or(-1);
    }

    SettingsRuntime game;
    game.open("Mission");
    game.press("/Pause/Tilt");
    game.press("/Pause/Tilt");
    game.press("/Pause/Keypad");
    // The first entry comes from the scene start with no stored key. Pressing Tilt twice sends its
    // message twice: a repeated choice is passed on, not filtered out.
    EXPECT_EQ(game.component<SteeringProbe>("/Player").received,
              (Messages{"DisableAccelerometer", "EnableAccelerometer", "EnableAccelerometer", "DisableAccelerometer"}));
    EXPECT_EQ(game.runtime.prefs().get_int(keys::ControllerType, -1), 0);
    EXPECT_EQ(picture(game, "/Pause/Keypad"), "KeypadOn");
}

// The choice must still be stored and shown when nobody handles the message, and without a logged
// problem.
TEST(ControllerType, APlayerWithoutAHandlerIgnoresTheMessages) {
    SettingsRuntime game;
    game.open("Bare");
    game.press("/Tilt");
    EXPECT_EQ(game.runtime.prefs().get_int(keys::ControllerType, -1), 1);
    EXPECT_EQ(picture(game, "/Tilt"), "TiltOn");
    EXPECT_TRUE(game.problems().empty()) << game.trace.text();
}

}  // namespace
