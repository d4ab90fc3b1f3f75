// The real content from the first scene: the splash hands over to the main
// menu with no input.
#include <gtest/gtest.h>

#include "core/PrefKeys.h"
#include "core/ScoreManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/SceneManager.h"
#include "tests/TestRuntime.h"

namespace {

using testing_support::TestRuntime;

TEST(SplashToMainMenu, LoadsTheMenuAfter02sAndClearsTheAdSwitch) {
    TestRuntime game;
    game.runtime.prefs().set_int(keys::AdsRemoved, 1);  // left over from an earlier run
    game.runtime.prefs().set_int(keys::HightScore, 777);
    game.boot();
    game.run(0.5);

    const auto& lines = game.trace.lines();
    auto at = [&](std::string_view needle) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(needle) != std::string::npos) return static_cast<long>(i);
        return -1L;
    };
    EXPECT_GE(at(R"({"frame":0,"time":0,"event":"scene.loaded","name":"Splash","index":0})"), 0) << game.trace.text();
    const long cleared = at(R"({"frame":12,"time":0.2,"event":"pref","key":"AdsRemoved","value":0})");
    const long load = at(R"({"frame":12,"time":0.2,"event":"scene.load","name":"MainMenu"})");
    const long loaded = at(R"({"frame":13,"time":0.216667,"event":"scene.loaded","name":"MainMenu","index":1})");
    ASSERT_GE(cleared, 0) << game.trace.text();
    EXPECT_LT(cleared, load) << "the switch is cleared before the menu starts loading";
    EXPECT_LT(load, loaded);
    EXPECT_EQ(game.runtime.scenes().current_name(), "MainMenu");
    EXPECT_EQ(game.runtime.prefs().get_int(keys::AdsRemoved, -1), 0);

    // The menu's wallet shows the stored balance and stores it on its first frame.
    EXPECT_EQ(game.component<engine::Text>("/Canvas/Coins/CoinText").text(), "777");
    ASSERT_NE(ScoreManager::Instance(game.runtime), nullptr);
    EXPECT_EQ(ScoreManager::Instance(game.runtime)->score, 777);
    EXPECT_TRUE(game.trace.matching({R"("event":"log")", R"("level":"error")"}).empty()) << game.trace.text();
}

TEST(SplashToMainMenu, TheSplashWaitsInGameTime) {
    TestRuntime game;
    game.boot();
    game.frames(2);
    game.runtime.time().set_time_scale(0.0f);  // the splash sets 1 at its start; pause after that
    game.run(1.0);
    EXPECT_EQ(game.runtime.scenes().current_name(), "Splash");
    game.runtime.time().set_time_scale(1.0f);
    game.run(0.25);
    EXPECT_EQ(game.runtime.scenes().current_name(), "MainMenu");
}

}  // namespace
