/*
 * Checks the coin wallet: its balance, the text that shows it and the stored preference. Most
 * tests use a fixture that writes a balance, boots the menu and runs a frame, then change the
 * wallet and compare all three. The differences in timing matter here, since AddScore and
 * MinusScore update text and store at once, while a direct write to the score waits for the next
 * frame. The last test builds its own content folder to control which component wakes first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <unistd.h>

#include "core/PrefKeys.h"
#include "core/ScoreManager.h"
#include "engine/binding/Binder.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/SceneManager.h"
#include "tests/TestRuntime.h"

namespace {

using testing_support::test_data;
using testing_support::TestRuntime;

// The test framework makes a new fixture for each test, so each one gets a runtime of its own.
struct WalletTest : ::testing::Test {
    TestRuntime game{test_data("frontend")};

    // Boots the fixture menu with `stored` coins and runs its first frame.
    ScoreManager& open_menu(std::optional<std::int32_t> stored = std::nullopt) {
        // Written before the boot so that the wallet finds it when it loads. Without a value the
        // key stays unset, as on a first run.
        if (stored) game.runtime.prefs().set_int(keys::HightScore, *stored);
        game.boot("Menu");
        game.frames(1);
        return game.component<ScoreManager>("/GameManager");
    }
    std::string coin_text() { return game.component<engine::Text>("/Canvas/CoinText").text(); }
    // The fallback of -999 tells a key that was not written from a stored balance of 0.
    std::int32_t stored() { return game.runtime.prefs().get_int(keys::HightScore, -999); }
};

TEST_F(WalletTest, FirstRunShowsAndStoresZeroOnTheFirstFrame) {
    open_menu();
    EXPECT_EQ(coin_text(), "0");
    EXPECT_TRUE(game.runtime.prefs().has_key(keys::HightScore));
    EXPECT_EQ(stored(), 0);
}

TEST_F(WalletTest, AddScoreRefreshesTextAndStoreBeforeReturning) {
    ScoreManager& wallet = open_menu(150);
    wallet.AddScore(2000);
    EXPECT_EQ(coin_text(), "2150");
    EXPECT_EQ(stored(), 2150);
}

TEST_F(WalletTest, ADirectChangeReachesTextAndStoreAtTheNextFrame) {
    ScoreManager& wallet = open_menu(5000);
    wallet.score = 3500;
    // No frame has run since the write, so text and store still hold the old balance.
    EXPECT_EQ(coin_text(), "5000");
    EXPECT_EQ(stored(), 5000);
    game.frames(1);
    EXPECT_EQ(coin_text(), "3500");
    EXPECT_EQ(stored(), 3500);
    EXPECT_EQ(wallet.highScore, 5000) << "the high score keeps the balance from before the purchase";
}

TEST_F(WalletTest, DebitsBelowZeroShowAMinusSignAndCreditsSaturate) {
    ScoreManager& wallet = open_menu(100);
    wallet.MinusScore(150);
    EXPECT_EQ(coin_text(), "-50");
    EXPECT_EQ(stored(), -50);

    wallet.score = std::numeric_limits<std::int32_t>::max() - 10;
    // The sum would pass the largest 32-bit value by 1990, so the balance has to stop there
    // instead of wrapping round to a negative one.
    wallet.AddScore(2000);
    EXPECT_EQ(wallet.score, std::numeric_limits<std::int32_t>::max());
    wallet.score = std::numeric_limits<std::int32_t>::min() + 10;
    wallet.MinusScore(2000);
    EXPECT_EQ(wallet.score, std::numeric_limits<std::int32_t>::min());
}

TEST_F(WalletTest, AfterASceneChangeInstanceIsTheNewScenesWallet) {
    ScoreManager& first = open_menu(700);
    EXPECT_EQ(ScoreManager::Instance(game.runtime), &first);
    first.AddScore(300);
    game.runtime.scenes().load_async("Armory");
    // The load is asynchronous, so frames have to run before the new scene and its wallet are in
    // place.
    game.frames(2);
    ScoreManager* second = ScoreManager::Instance(game.runtime);
    ASSERT_NE(second, nullptr);
    // The instance must be the wallet of the scene now open, not the one that was found before the
    // change. From here on the test leaves the first reference alone.
    EXPECT_EQ(second, &game.component<ScoreManager>("/Wallet"));
    EXPECT_EQ(game.component<engine::Text>("/Canvas/Coins").text(), "1000");
    // 700 stored plus the 300 credited before the change, carried over through the preference.
    EXPECT_EQ(second->highScore, 1000);
}

// A component that credits the wallet from its awake, which runs before the
// wallet's own start: the credit must land on the loaded balance.
class EarlyCredit : public engine::Component {
    ENGINE_COMPONENT(EarlyCredit, engine::Component)
public:
    // The result is used without a null check, so Instance has to find the wallet even before the
    // wallet has started.
    void awake() override { ScoreManager::Instance(runtime())->AddScore(40); }
};

TEST(WalletLoading, ACreditBeforeTheWalletStartsIsNotLost) {
    // A registry of its own, because the test adds a component class that the game does not have.
    engine::ClassRegistry registry;
    register_game_classes(registry);
    registry.add<EarlyCredit>();
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("outrider-early-credit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "build.yaml") << "scenes: [Early]\n";
    // The crediting object comes first, so its awake runs before the wallet's.
    std::ofstream(dir / "scenes" / "Early.yaml") << "- name: Early\n  components: [EarlyCredit]\n"
                                                 << "- name: Label\n  components: [Text]\n"
                                                 << "- name: Wallet\n  components:\n"
                                                 << "    - ScoreManager: { scoreText: /Label }\n";
    const engine::ContentLibrary content(dir, registry);
    engine::Runtime runtime(content);
    // Set before the boot, so there is a balance to load when the credit comes in.
    runtime.prefs().set_int(keys::HightScore, 1000);
    runtime.boot();
    runtime.run(std::nullopt, 3);
    // 1000 loaded plus 40 credited. A load that overwrote the credit would leave 1000, and a
    // credit that ignored the stored balance would leave 40.
    EXPECT_EQ(runtime.prefs().get_int(keys::HightScore), 1040);
    std::filesystem::remove_all(dir);
}

}  // namespace
