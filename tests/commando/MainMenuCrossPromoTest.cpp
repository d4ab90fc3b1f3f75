// The cross-promotion strip of the real main menu: one card at a time, the
// position stored and saved at once, wrapping after the last card.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "core/PrefKeys.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/ScriptedInput.h"
#include "tests/commando/MainMenuRun.h"

namespace {

using menu_test::MenuRun;
using menu_test::position_of;

// The order matters: a card's index here is the position stored under CrossEnable.
const std::vector<std::string> cards{"/CrossPromo/Card0", "/CrossPromo/Card1", "/CrossPromo/Card2"};

// Which cards are shown, as "100" for the first only.
std::string shown(MenuRun& game) {
    std::string flags;
    for (const std::string& card : cards) flags += game.object(card).active_self() ? '1' : '0';
    return flags;
}

std::size_t logged(const MenuRun& game, const std::string& message) {
    // The quotes on both sides make this match the whole message, so "1" does not also count a
    // message such as "10".
    return game.trace.matching({R"("event":"log")", R"("message":")" + message + "\""}).size();
}

struct CrossPromo : ::testing::Test {
    std::filesystem::path prefs_file() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // A directory of its own for this test and process, cleared first, so no stored position
        // from elsewhere decides which card is shown.
        dir_ = std::filesystem::temp_directory_path() / ("outrider-crosspromo-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        return dir_ / "prefs.yaml";
    }
    ~CrossPromo() override {
        // Skipped for tests that never asked for a preferences file.
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
};

TEST_F(CrossPromo, EachCardPressMovesOnSavesAtOnceAndOpensItsLinkThenTheStripWraps) {
    const auto file = prefs_file();
    MenuRun game(MenuRun::Setup().file(file));
    EXPECT_EQ(shown(game), "100");

    // The card pressed, the position stored afterwards and the cards then shown, written as in
    // shown().
    struct Step {
        std::string card;
        int next;
        std::string shows;
    };
    const std::vector<Step> steps{{cards[0], 1, "010"}, {cards[1], 2, "001"}, {cards[2], 0, "100"}};
    std::set<std::string> opened_links;
    double at = 0.5;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.card);
        // Without clearing, the log count and the event positions below could pick up records of
        // earlier presses.
        game.trace.clear();
        at += 0.5;
        game.press(at, step.card);
        game.run_until(at + 0.1);

        EXPECT_EQ(game.runtime.prefs().get_int(keys::CrossEnable, -1), step.next);
        EXPECT_EQ(shown(game), step.shows);
        EXPECT_EQ(logged(game, std::to_string(step.next)), 1u) << game.trace.text();
        // Positions in the trace stand for the order of events: the new position is stored, then
        // saved, and only then is the link opened.
        const long stored = position_of(game.trace, R"("key":"CrossEnable","value":)" + std::to_string(step.next));
        const long saved = position_of(game.trace, R"("event":"prefs.saved")");
        const long opened = position_of(game.trace, R"("event":"url")");
        // A missing record would give a negative position, which would pass the "less than" check
        // that follows, so it is ruled out first.
        ASSERT_GE(stored, 0) << game.trace.text();
        EXPECT_LT(stored, saved);
        EXPECT_LT(saved, opened) << "saved before the player leaves for the store";
        const std::string& url = game.trace.lines()[static_cast<std::size_t>(opened)];
        EXPECT_NE(url.find(R"("value":"market://details?id=)"), std::string::npos) << url;
        // The text from the value on is kept, and the set drops repeats. Two cards sharing a link
        // would leave fewer than three entries.
        opened_links.insert(url.substr(url.find(R"("value":)")));
    }
    EXPECT_EQ(opened_links.size(), cards.size()) << "each card opens its own game";
}

TEST_F(CrossPromo, ThePositionSurvivesARestart) {
    const auto file = prefs_file();
    {
        MenuRun first(MenuRun::Setup().file(file));
        first.press(0.5, cards[0]);
        // The first press makes card 1 the visible one, so the second goes there and leaves
        // position 2 stored.
        first.press(0.6, cards[1]);
        first.run_until(0.7);
    }
    MenuRun later(MenuRun::Setup().file(file));
    EXPECT_EQ(shown(later), "001");
    EXPECT_EQ(logged(later, "Nothing"), 0u);
}

// A position that names no card: the strip stays as the scene made it, and
// the next press starts over at the first card.
TEST_F(CrossPromo, AStoredPositionBeyondTheCardsLeavesThemAsDesigned) {
    // 3 is the first position past the last card, 7 lies further out and -2 is below the first.
    for (const int stored : {3, 7, -2}) {
        SCOPED_TRACE(stored);
        MenuRun game(MenuRun::Setup().number(keys::CrossEnable, stored));
        EXPECT_EQ(logged(game, "Nothing"), 1u) << game.trace.text();
        EXPECT_EQ(shown(game), "100");
        // No card may even be switched off and on again; the first card is visible because the
        // scene was made that way.
        EXPECT_TRUE(game.trace.matching({R"("event":"active")", R"("path":"/CrossPromo/)"}).empty());
        game.press(0.5, cards[0]);
        game.run_until(0.6);
        // The press stores 0 rather than one more than the old value, which would be 4, 8 or -1.
        EXPECT_EQ(game.runtime.prefs().get_int(keys::CrossEnable, -1), 0);
        EXPECT_EQ(shown(game), "100");
    }
}

TEST_F(CrossPromo, WithOneCardEveryPressStoresZeroAndKeepsItShown) {
    MenuRun game(MenuRun::Setup().number(keys::CrossEnable, 0));
    // Cut to one entry, the list has its last card at position 0, so the next position wraps to 0
    // again. The one card must not be left hidden by the move from itself to itself.
    game.component<CrossPromoManager>("/CrossPromo")._GameDataPause.resize(1);
    game.press(0.5, cards[0]);
    game.press(0.6, cards[0]);
    game.run_until(0.7);
    EXPECT_EQ(game.runtime.prefs().get_int(keys::CrossEnable, -1), 0);
    EXPECT_TRUE(game.object(cards[0]).active_self());
    EXPECT_EQ(logged(game, "0"), 2u) << game.trace.text();
}

TEST_F(CrossPromo, NextGameShowsTheStoredCardWhateverItsArgument) {
    MenuRun game;
    // Written directly after the start, so the strip still shows the first card until NextGame
    // runs.
    game.runtime.prefs().set_int(keys::CrossEnable, 2);
    ASSERT_FALSE(game.runtime.input().add_call("0.5:/CrossPromo#CrossPromoManager.NextGame=0"));
    game.run_until(0.6);
    // The argument 0 would mean the first card; the third is shown because the stored 2 decides.
    EXPECT_EQ(shown(game), "001");
}

}  // namespace
