// The bonus panel of the real main menu: each link pays 40 coins 5 s after
// its press, within its limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "core/PrefKeys.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/SceneManager.h"
#include "tests/commando/MainMenuRun.h"

namespace {

using menu_test::MenuRun;
using menu_test::time_of;

// One frame at 60 fps. The payment checks allow a delay from 5 s up to one frame more, since a
// payment can only land on a frame.
constexpr double frame = 1.0 / 60;

struct Credit {
    double time;
    int balance;
};

// Changes of the stored balance after the starting one.
std::vector<Credit> credits(const MenuRun& game) {
    // The first record is dropped as the starting balance, so use this only on runs set up through
    // with_coins(). On a run without that write, the first real payment would be lost.
    std::vector<Credit> found;
    for (const std::string& line : game.trace.matching({R"("event":"pref")", R"("key":"HightScore")"})) {
        const auto at = line.find(R"("value":)");
        // The 8 skips the characters of "value": including the colon, and stoi stops at the first
        // character after the digits.
        found.push_back({time_of(line), std::stoi(line.substr(at + 8))});
    }
    if (!found.empty()) found.erase(found.begin());
    return found;
}

std::vector<double> press_times(const MenuRun& game, const std::string& path) {
    std::vector<double> times;
    // The closing quote ends the path, so "/Bonus/Panel/Download" does not also count presses of
    // "/Bonus/Panel/DownloadOffroad".
    for (const std::string& line : game.trace.matching({R"("event":"press")", R"("path":")" + path + "\""}))
        times.push_back(time_of(line));
    return times;
}

std::vector<std::string> urls(const MenuRun& game) {
    std::vector<std::string> opened;
    for (const std::string& line : game.trace.events("url")) {
        // The 9 skips the key, its colon and the opening quote of the value. The end is the last
        // quote in the line, so this relies on the value being the last quoted text there.
        const auto at = line.find(R"("value":")") + 9;
        opened.push_back(line.substr(at, line.rfind('"') - at));
    }
    return opened;
}

struct BonusPanel : ::testing::Test {
    // Starting from 100 makes the number of payments readable from the balance: 140 after one, 180
    // after two, 220 after three.
    static MenuRun::Setup with_coins(MenuRun::Setup setup = {}) { return setup.number(keys::HightScore, 100); }
    // The panel is opened at 0.3 s.
    static void open(MenuRun& game, double at = 0.3) { game.press(at, "/Canvas/BonusButton"); }
    static Bonus& bonus(MenuRun& game) { return game.component<Bonus>("/Bonus"); }

    std::filesystem::path prefs_file() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep tests running in parallel out of each other's files. A
        // directory left by an earlier process with the same id is removed first, so the test
        // starts without stored preferences.
        dir_ = std::filesystem::temp_directory_path() / ("outrider-bonus-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        return dir_ / "prefs.yaml";
    }
    ~BonusPanel() override {
        // An empty path means the test never called prefs_file() and has nothing to remove.
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
};

TEST_F(BonusPanel, RatingTwiceOpensTheLinkTwiceAndPaysOnce5sAfterTheFirstPress) {
    MenuRun game(with_coins());
    open(game);
    game.press(1.0, "/Bonus/Panel/RateUs");
    // The second press comes while the first payment is still pending, so the limit must already
    // count at the press and not only once the coins arrive.
    game.press(2.0, "/Bonus/Panel/RateUs");
    game.press(2.5, "/Bonus/Panel/Close");  // closing the panel does not cancel the payment
    game.run_until(10.0);

    EXPECT_EQ(urls(game), std::vector<std::string>(2, bonus(game).rateLink));
    const auto paid = credits(game);
    const auto pressed = press_times(game, "/Bonus/Panel/RateUs");
    ASSERT_EQ(paid.size(), 1u) << game.trace.text();
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(paid[0].balance, 140);
    // Centre and tolerance together accept 5.0 to about 5.0167 s, measured from the first press. A
    // payment timed from the second press would come about 6 s after it and fail.
    EXPECT_NEAR(paid[0].time - pressed[0], 5.0 + frame / 2, frame / 2 + 1e-6);
    EXPECT_FALSE(game.object("/Bonus/Panel").active_self());
}

TEST_F(BonusPanel, OnAFreshInstallEachLinkPaysOnce5sAfterItsOwnPress) {
    MenuRun game(with_coins());
    open(game);
    const std::vector<std::string> buttons{"/Bonus/Panel/RateUs", "/Bonus/Panel/Download",
                                           "/Bonus/Panel/DownloadOffroad"};
    // Presses at 1.0, 1.5 and 2.0 s fall due near 6.0, 6.5 and 7.0 s. The waits overlap but end in
    // press order, which lets paid[i] be matched with buttons[i] below.
    for (std::size_t i = 0; i < buttons.size(); ++i) game.press(1.0 + 0.5 * static_cast<double>(i), buttons[i]);
    game.run_until(10.0);

    const Bonus& panel = bonus(game);
    EXPECT_EQ(urls(game), (std::vector<std::string>{panel.rateLink, panel.downloadLink, panel.downloadOffroadLink}));
    const auto paid = credits(game);
    ASSERT_EQ(paid.size(), 3u) << game.trace.text();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(buttons[i]);
        EXPECT_EQ(paid[i].balance, 140 + 40 * static_cast<int>(i));
        EXPECT_NEAR(paid[i].time - press_times(game, buttons[i]).at(0), 5.0 + frame / 2, frame / 2 + 1e-6);
    }
    EXPECT_EQ(game.coins(), 220);
}

TEST_F(BonusPanel, TheSecondDownloadPaysOncePerInstallation) {
    const auto file = prefs_file();
    {
        // The inner scope ends the first run before the second one opens the same preferences
        // file.
        MenuRun first(with_coins(MenuRun::Setup().file(file)));
        EXPECT_EQ(first.runtime.prefs().get_string(keys::Once), "True") << "stored when the panel's scene starts";
        open(first);
        first.press(1.0, "/Bonus/Panel/DownloadOffroad");
        first.press(2.0, "/Bonus/Panel/DownloadOffroad");
        first.run_until(8.0);
        EXPECT_EQ(urls(first).size(), 2u);
        EXPECT_EQ(credits(first).size(), 1u) << first.trace.text();
        EXPECT_EQ(first.coins(), 140);
        EXPECT_EQ(first.runtime.prefs().get_string(keys::Once), "False");
    }
    // No starting coins are set here, so the 140 checked at the end can only come from the file. A
    // second payment would make it 180.
    MenuRun later(MenuRun::Setup().file(file));
    EXPECT_EQ(later.runtime.prefs().get_string(keys::Once), "False") << "start keeps a stored value";
    EXPECT_TRUE(later.trace.matching({R"("event":"pref")", R"("key":"Once")"}).empty()) << later.trace.text();
    open(later);
    later.press(1.0, "/Bonus/Panel/DownloadOffroad");
    later.run_until(8.0);
    EXPECT_EQ(urls(later), std::vector<std::string>{bonus(later).downloadOffroadLink});
    EXPECT_EQ(later.coins(), 140);
}

TEST_F(BonusPanel, TheRateAndFirstDownloadLimitsStartOverWithEachVisitOfTheMenu) {
    MenuRun game(with_coins());
    open(game);
    game.press(1.0, "/Bonus/Panel/RateUs");
    game.press(1.1, "/Bonus/Panel/Download");
    // Both payments, due near 6.0 and 6.1 s, are made before the scene is loaded again, so none is
    // pending across the reload.
    game.run_until(7.0);
    ASSERT_EQ(credits(game).size(), 2u) << game.trace.text();

    game.runtime.scenes().load_async("MainMenu");
    game.run_until(7.2);
    // bonus() looks the component up again, so these are the counters of the newly loaded scene
    // and not those used up before.
    EXPECT_EQ(bonus(game).togle, 1);
    EXPECT_EQ(bonus(game).togleRate, 1);
    open(game, 7.3);
    // Of the four presses only those at 8.0 and 8.1 s pay. That makes four payments over both
    // visits, 100 + 4 * 40 = 260, while the links open 2 + 4 = 6 times.
    for (const double at : {8.0, 9.0}) {
        game.press(at, "/Bonus/Panel/RateUs");
        game.press(at + 0.1, "/Bonus/Panel/Download");
    }
    game.run_until(16.0);
    EXPECT_EQ(credits(game).size(), 4u) << game.trace.text();
    EXPECT_EQ(game.coins(), 260);
    EXPECT_EQ(urls(game).size(), 6u);
}

}  // namespace
