// The real main menu's settings panel and daily reward, pressed as a player
// would from the splash on.
#include <gtest/gtest.h>

#include "core/PrefKeys.h"
#include "engine/localization/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/ScriptedInput.h"
#include "engine/ui/Text.h"
#include "tests/TestRuntime.h"

namespace {

using testing_support::TestRuntime;

// Brings each test from the splash to the main menu. The test framework builds a new fixture per
// test, so no stored setting carries over from one to the next.
struct MenuSettings : ::testing::Test {
    MenuSettings() {
        game.boot();
        game.run(0.5);
        // An expectation and not an assertion, because a fatal assertion returns from its function
        // and cannot be used in a constructor.
        EXPECT_EQ(game.runtime.scenes().current_name(), "MainMenu");
    }
    void press(const std::string& path) {
        // The press is set 0.05 seconds ahead and the run lasts 0.1, so it has been handled when
        // this returns and calls can simply follow one another.
        game.runtime.input().press_at(game.runtime.time().unscaled_time() + 0.05, path);
        game.run(0.1);
    }
    std::string text(const std::string& path) { return game.component<engine::Text>(path).text(); }
    TestRuntime game;
};

TEST_F(MenuSettings, SoundAndMusicSwitchesStoreTheirExactStrings) {
    EXPECT_EQ(game.runtime.prefs().get_string(keys::SoundOn), "True") << "a fresh install starts with sound";
    EXPECT_EQ(game.runtime.prefs().get_string(keys::MusicOn), "True");
    press("/SettingsCanvas/SettingsButton");
    press("/SettingsCanvas/Settings/Sound");
    press("/SettingsCanvas/Settings/Music");
    EXPECT_EQ(game.runtime.prefs().get_string(keys::SoundOn), "False");
    EXPECT_EQ(game.runtime.prefs().get_string(keys::MusicOn), "False");
    // A second press turns the sound back on, so the button toggles and does not just switch off.
    press("/SettingsCanvas/Settings/Sound");
    EXPECT_EQ(game.runtime.prefs().get_string(keys::SoundOn), "True");
    EXPECT_TRUE(game.trace.matching({R"("level":"error")"}).empty()) << game.trace.text();
}

TEST_F(MenuSettings, ChoosingALanguageRelabelsThePanelAndIsRemembered) {
    press("/SettingsCanvas/SettingsButton");
    EXPECT_EQ(text("/SettingsCanvas/Settings/Title"), "Settings");
    // Same timing as in press, but the dropdown's value is set by a scripted call, which needs the
    // time as text.
    const std::string at = std::to_string(game.runtime.time().unscaled_time() + 0.05);
    ASSERT_EQ(game.runtime.input().add_call(at + ":/SettingsCanvas/Settings/Language#Dropdown.set_value=1"),
              std::nullopt);
    // Index 1 is Spanish. The title changes while the panel stays open, without a reload.
    game.run(0.1);
    EXPECT_EQ(text("/SettingsCanvas/Settings/Title"), "Ajustes");
    EXPECT_EQ(game.runtime.prefs().get_string(engine::Localization::preference_key), "Spanish");
}

TEST_F(MenuSettings, TheFirstDailyRewardPays2000IntoTheMenuWallet) {
    EXPECT_TRUE(game.object("/DailyRewardCanvas/DailyRewardPanel").active_self()) << "shown on the very first start";
    press("/DailyRewardCanvas/DailyRewardPanel/Collect");
    EXPECT_EQ(text("/Canvas/Coins/CoinText"), "2000");
    // The stored day goes up with the payment.
    EXPECT_EQ(game.runtime.prefs().get_int(keys::day), 1);
    press("/DailyRewardCanvas/DailyRewardPanel/Close");
    // The panel is checked only after half a second more, not right after the press.
    game.run(0.5);
    EXPECT_FALSE(game.object("/DailyRewardCanvas/DailyRewardPanel").active_self());
}

}  // namespace
