// The language dropdown over the localization package, in the settings fixture
// (tables for English, Spanish, Japanese and German).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/localization/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "tests/settings/SettingsHarness.h"

namespace {

using settings_test::SettingsRuntime;

constexpr const char* Language = "/Canvas/Settings/Language";

struct SelectLanguageTest : ::testing::Test {
    SettingsRuntime game;

    // Queues a scripted call of the form time:path#Dropdown.set_value=index, due 0.01 s from now,
    // then runs one frame to carry it out. At time 0.5, choose(9) queues
    // "0.510000:/Canvas/Settings/Language#Dropdown.set_value=9". That frame has to reach the due
    // time, or the caller would check before the pick has happened.
    void choose(int index) {
        game.runtime.input().add_call(std::to_string(game.runtime.time().unscaled_time() + 0.01) + ":" + Language +
                                      "#Dropdown.set_value=" + std::to_string(index));
        game.frames(1);
    }
    int shown_index() { return game.component<engine::Dropdown>(Language).value(); }
    std::string text(const std::string& path) { return game.component<engine::Text>(path).text(); }
    // The "<missing>" fallback tells a preference that was never written from a stored language
    // name, even the default one.
    std::string stored() { return game.runtime.prefs().get_string(engine::Localization::preference_key, "<missing>"); }
};

TEST_F(SelectLanguageTest, AtStartTheDropdownShowsTheCurrentLanguage) {
    game.open("Settings");
    EXPECT_EQ(shown_index(), 0) << "English, the default, replaces the designed French";
    EXPECT_EQ(text("/Canvas/Settings/Title"), "Settings");
    EXPECT_EQ(stored(), "<missing>") << "showing the language is no choice";
    EXPECT_TRUE(game.bodies({R"("event":"language")"}).empty());
}

TEST_F(SelectLanguageTest, PickingAnEntrySwitchesEveryTextAndStoresTheChoice) {
    game.open("Settings");
    choose(9);
    EXPECT_EQ(engine::Localization::of(game.runtime).current_language(), "Japanese");
    EXPECT_EQ(stored(), "Japanese");
    EXPECT_EQ(text("/Canvas/Settings/Title"), "設定");
    EXPECT_EQ(text("/Canvas/Settings/Sound/Label"), "効果音");
    game.object("/Canvas/Settings/Music/Label").set_active(true);
    EXPECT_EQ(text("/Canvas/Settings/Music/Label"), "音楽") << "a hidden text catches up when shown";
    // Comparing the whole list also catches a second event for the same pick.
    EXPECT_EQ(game.bodies({R"("event":"language")"}),
              std::vector<std::string>{R"({"event":"language","name":"Japanese"})"});
}

TEST_F(SelectLanguageTest, TheCurrentLanguageAgainChangesNothing) {
    game.open("Settings");
    // Entry 1 is Spanish, so the language that must survive is not the default.
    choose(1);
    // Acts as a marker: translating the texts again would overwrite it with "Ajustes".
    game.component<engine::Text>("/Canvas/Settings/Title").set_text("untouched");
    // The pick above left events of its own, which would fail the two emptiness checks below.
    game.trace.clear();
    // Calls the handler directly while the dropdown still stands at 1, so it runs without any
    // change of entry.
    game.runtime.input().add_call(std::to_string(game.runtime.time().unscaled_time() + 0.01) + ":" + Language +
                                  "#SelectLanguage.languageSelect");
    game.frames(1);
    EXPECT_EQ(text("/Canvas/Settings/Title"), "untouched");
    EXPECT_TRUE(game.bodies({R"("event":"language")"}).empty());
    EXPECT_TRUE(game.bodies({R"("event":"pref")"}).empty());
}

TEST_F(SelectLanguageTest, ALanguageWithoutATableIsRefusedAndTheOldOneStays) {
    game.open("Settings");
    choose(5);  // Thai: the fixture has no table for it
    EXPECT_EQ(engine::Localization::of(game.runtime).current_language(), "English");
    EXPECT_EQ(stored(), "<missing>");
    EXPECT_EQ(text("/Canvas/Settings/Title"), "Settings");
    EXPECT_EQ(game.trace.matching({R"("level":"warning")", "Thai"}).size(), 1u) << game.trace.text();
}

TEST_F(SelectLanguageTest, ALanguageOutsideTheDropdownLeavesItAtItsDesignedEntry) {
    // Stored before the scene opens, so the settings start in German.
    game.runtime.prefs().set_string(engine::Localization::preference_key, "German");
    game.open("Settings");
    // Entry 2 is the French one designed into the scene. German has a table but no entry, so the
    // texts follow the preference while the dropdown cannot.
    EXPECT_EQ(shown_index(), 2);
    EXPECT_EQ(text("/Canvas/Settings/Title"), "Einstellungen");
}

TEST(SelectLanguagePersistence, TheChoiceIsThereAfterARestart) {
    // The process id keeps test runs going on side by side from sharing one preferences file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("outrider-settings-language-" + std::to_string(::getpid()) + ".yaml");
    std::filesystem::remove(file);
    engine::RuntimeOptions options;
    options.prefs_file = file;
    {
        // This scope ends the first runtime before the second is built, so the choice can reach
        // the second only through the file.
        SettingsRuntime first(options);
        first.open("Settings");
        // Due at 0.05 s, well inside the 0.1 s run that follows.
        first.runtime.input().add_call("0.05:/Canvas/Settings/Language#Dropdown.set_value=1");
        first.run(0.1);
        EXPECT_EQ(first.component<engine::Text>("/Canvas/Settings/Title").text(), "Ajustes");
        EXPECT_FALSE(first.trace.events("prefs.saved").empty()) << "saved with the choice, not only at exit";
    }
    SettingsRuntime second(options);
    second.open("Settings");
    EXPECT_EQ(second.component<engine::Dropdown>(Language).value(), 1);
    EXPECT_EQ(second.component<engine::Text>("/Canvas/Settings/Title").text(), "Ajustes");
    std::filesystem::remove(file);
    // Removing a file that does not exist is no error, so this holds whether or not a backup was
    // written.
    std::filesystem::remove(file.string() + ".bak");
}

}  // namespace
