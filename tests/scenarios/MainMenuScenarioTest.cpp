// The real main menu, from the splash, driven by presses of its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PrefKeys.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "tests/commando/MainMenuRun.h"

namespace {

using menu_test::MenuRun;
using menu_test::position_of;

// The mission must be stored before the cover appears, and the cover must appear before the load
// starts, so the choice is already kept when the armory opens.
TEST(MainMenuScenario, ChoosingAMissionRemembersItCoversTheMenuAndLoadsTheArmory) {
    MenuRun game;
    game.press(0.5, "/Canvas/Missions/MiddleEast");
    game.run_until(0.6);

    const long stored = position_of(game.trace, R"("event":"pref","key":"Scene","value":"MiddleEast")");
    const long cover = position_of(game.trace, R"("event":"active","path":"/Canvas/Loading","value":true)");
    // The closing quote tells the start of the load apart from the separate event for its end.
    const long load = position_of(game.trace, R"("event":"scene.load","name":"Inventory")");
    const long loaded = position_of(game.trace, R"("event":"scene.loaded","name":"Inventory")");
    ASSERT_GE(stored, 0) << game.trace.text();
    ASSERT_GE(cover, 0) << game.trace.text();
    // Each position must exceed the one before it, so a load event that was never written cannot
    // pass.
    EXPECT_LT(stored, cover);
    EXPECT_LT(cover, load);
    EXPECT_LT(load, loaded);
    EXPECT_EQ(game.runtime.scenes().current_name(), "Inventory");
    EXPECT_EQ(game.runtime.prefs().get_string(keys::Scene), "MiddleEast");
    EXPECT_TRUE(game.logs("error").empty()) << game.trace.text();
}

TEST(MainMenuScenario, TheDirectArmoryEntryKeepsTheMissionChosenInAnEarlierRun) {
    // The mission is stored before the menu starts, as if an earlier run had chosen it.
    MenuRun game(MenuRun::Setup().text(keys::Scene, "ShantyTown"));
    game.press(0.5, "/Canvas/Armory");
    game.run_until(0.6);

    EXPECT_EQ(game.runtime.scenes().current_name(), "Inventory");
    EXPECT_EQ(game.runtime.prefs().get_string(keys::Scene), "ShantyTown");
    // Setting up stored values writes pref events too, so a count of one means that the press
    // itself stored nothing.
    EXPECT_EQ(game.trace.matching({R"("event":"pref")", R"("key":"Scene")"}).size(), 1u) << "only the earlier run's";
    EXPECT_TRUE(game.trace.matching({R"("event":"active")", R"("path":"/Canvas/Loading")"}).empty())
        << "no cover on the direct way in";
}

// The video network's rewardedVideo placement, as the simulated network is
// told to serve it; 500 coins before.
struct VideoCase {
    // Must not be empty, as the first entry also labels the case in failure output.
    std::vector<std::string_view> ads;
    // Added to the starting 500, so 2000 here means a final balance of 2500.
    std::int32_t paid;
    std::string level;    // of the menu's log line, empty for none
    std::string message;
};

TEST(MainMenuScenario, TheRewardedVideoPays2000ExactlyOnceWhenFinished) {
    // Each outcome is tied to its payment and log line. The worker case expects the same result
    // when the network calls back from another thread. In the last two cases nothing is shown or
    // logged: the video is not ready, or only another placement is set up.
    const std::vector<VideoCase> cases{
        {{"video.rewardedVideo=finished"}, 2000, "info", "The ad was successfully shown."},
        {{"video.rewardedVideo=finished", "ads.thread=worker"}, 2000, "info", "The ad was successfully shown."},
        {{"video.rewardedVideo=skipped"}, 0, "info", "The ad was skipped before reaching the end."},
        {{"video.rewardedVideo=failed"}, 0, "error", "The ad failed to be shown."},
        {{"video.rewardedVideo=not-ready"}, 0, "", ""},
        {{"video.default=finished"}, 0, "", ""},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(std::string(c.ads.front()) + (c.ads.size() > 1 ? " " + std::string(c.ads.back()) : ""));
        MenuRun::Setup setup;
        for (const std::string_view setting : c.ads) setup.ads(setting);
        MenuRun game(setup.number(keys::HightScore, 500));
        game.press(0.5, "/Canvas/FreeCoins");
        // Runs well past the press, so that the video and its callback have time to finish and a
        // second payment would be seen.
        game.run_until(3.0);

        const auto shows = game.trace.matching({R"("call":"video.show")", R"("placement":"rewardedVideo")"});
        // An empty level doubles as the sign that no video may be shown at all.
        EXPECT_EQ(shows.size(), c.level.empty() ? 0u : 1u) << game.trace.text();
        EXPECT_EQ(game.coins(), 500 + c.paid);
        // The label must follow the stored balance, not just the preference.
        EXPECT_EQ(game.component<engine::Text>("/Canvas/Coins/CoinText").text(), std::to_string(500 + c.paid));
        const auto credits = game.trace.matching({R"("event":"pref")", R"("key":"HightScore")"});
        // The starting balance is itself a pref event, so an unpaid case has one and a paid case
        // two.
        EXPECT_EQ(credits.size(), c.paid == 0 ? 1u : 2u) << "the starting balance, then one credit\n" << game.trace.text();
        if (c.level.empty()) {
            // The text is left open after the prefix, so it matches whichever of the messages
            // might have been logged.
            EXPECT_TRUE(game.trace.matching({R"("message":"The ad)"}).empty()) << game.trace.text();
            continue;
        }
        EXPECT_EQ(game.trace.matching({R"("event":"log")", R"("level":")" + c.level + "\"",
                                       R"("message":")" + c.message + "\""})
                      .size(),
                  1u)
            << game.trace.text();
    }
}

TEST(MainMenuScenario, TheExitDialogQuitsOnYes) {
    MenuRun game;
    game.press(0.5, "/Canvas/Exit");
    // Both presses are queued up front. Stopping at 0.6, between them, shows that opening the
    // dialog does not quit by itself and that only the second press does.
    game.press(0.7, "/ExitDialog/Yes");
    game.run_until(0.6);
    EXPECT_TRUE(game.object("/ExitDialog").active_in_hierarchy());
    EXPECT_FALSE(game.runtime.app().quit_requested());
    game.run_until(1.0);
    EXPECT_TRUE(game.runtime.app().quit_requested());
    EXPECT_EQ(game.trace.events("quit").size(), 1u);
}

// No closes the dialog and unmutes every source on an active object, but
// only when both sound and music are on.
TEST(MainMenuScenario, TheExitDialogsNoUnmutesOnlyWithSoundAndMusicOn) {
    struct Case {
        // Either empty or exactly the sound setting followed by the music setting, since the
        // failure label reads both by index.
        std::vector<std::pair<std::string_view, std::string_view>> settings;
        bool unmutes;
    };
    // With nothing stored, both settings count as on, so the empty case unmutes as well.
    const std::vector<Case> cases{
        {{{keys::SoundOn, "True"}, {keys::MusicOn, "True"}}, true},
        {{{keys::SoundOn, "True"}, {keys::MusicOn, "False"}}, false},
        {{{keys::SoundOn, "False"}, {keys::MusicOn, "True"}}, false},
        // The menu's MusicManager rewrites anything but "False" as "True" when
        // it starts, before the player can reach the dialog.
        {{{keys::SoundOn, "true"}, {keys::MusicOn, "True"}}, true},
        {{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.empty() ? std::string("no settings stored")
                                        : std::string(c.settings[0].second) + "/" + std::string(c.settings[1].second));
        MenuRun::Setup setup;
        // Settings must be stored before the run is built, because the menu reads them when it
        // starts.
        for (const auto& [key, value] : c.settings) setup.text(key, value);
        MenuRun game(setup);
        // Stand-ins for the menu's music: one on a shown object, one on a hidden one.
        auto& shown = game.object("/Canvas").add_component<engine::AudioSource>();
        auto& hidden = game.object("/Canvas/Loading").add_component<engine::AudioSource>();
        // Both start muted, so an unmute can be seen, and the hidden one staying muted shows that
        // it was passed over.
        shown.set_mute(true);
        hidden.set_mute(true);
        game.press(0.5, "/Canvas/Exit");
        game.press(0.7, "/ExitDialog/No");
        game.run_until(0.8);

        EXPECT_FALSE(game.object("/ExitDialog").active_self());
        EXPECT_EQ(shown.mute(), !c.unmutes);
        // Holds in every case, even with both settings on, because this source sits on an inactive
        // object.
        EXPECT_TRUE(hidden.mute());
        EXPECT_FALSE(game.runtime.app().quit_requested());
    }
}

TEST(MainMenuScenario, TheStoreLinksOpenTheirConfiguredAddresses) {
    MenuRun game;
    const auto& menu = game.component<MenuManager>("/Menu");
    // The addresses are checked first, so a link that the application would not open fails here
    // and not as a missing event.
    ASSERT_TRUE(engine::Application::is_allowed_address(menu.rateLink)) << menu.rateLink;
    ASSERT_TRUE(engine::Application::is_allowed_address(menu.moreGamesLink)) << menu.moreGamesLink;
    // If the two were equal, the checks below could not tell which button opened which.
    ASSERT_NE(menu.rateLink, menu.moreGamesLink);
    game.press(0.5, "/Canvas/RateUs");
    game.press(0.6, "/Canvas/MoreGames");
    game.run_until(0.7);

    const auto urls = game.trace.events("url");
    // Events come in the order of the presses, so the first is the rating link and the second the
    // other games.
    ASSERT_EQ(urls.size(), 2u) << game.trace.text();
    EXPECT_NE(urls[0].find(R"("value":")" + menu.rateLink + "\""), std::string::npos) << urls[0];
    EXPECT_NE(urls[1].find(R"("value":")" + menu.moreGamesLink + "\""), std::string::npos) << urls[1];
    // Opening a link must leave the player in the menu.
    EXPECT_EQ(game.runtime.scenes().current_name(), "MainMenu");
}

}  // namespace
