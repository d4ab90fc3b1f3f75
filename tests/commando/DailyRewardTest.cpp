/*
 * Runs the daily reward on a small fixture menu under a device clock the tests control, and checks
 * the countdown, the payments and what the menu shows. DailyMenu owns the content, the runtime and
 * the recorded trace; a test stores preferences first, then calls open() for the first frame, and
 * afterwards advances with run(), move_clock() or collect(). The outcome hangs on two stored
 * values, the time of the last collection and the day counter, set against the clock. Tests read
 * the result from the scene's texts and images, the preferences and the log events.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "commando/frontend/DailyReward.h"
#include "core/PrefKeys.h"
#include "engine/assets/Assets.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceClock.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/ScriptedInput.h"
#include "tests/SceneLookup.h"
#include "tests/TestRuntime.h"

namespace {

using testing_support::test_data;

// Clock ticks in one second, the unit of the stored collection times. Shorter spans are derived by
// division, such as second / 1000 for a millisecond.
constexpr std::uint64_t second = engine::DeviceClock::ticks_per_second;
constexpr std::int64_t a_day = 86400;
// A fixed instant keeps the expected countdown texts independent of the day the tests run.
const std::uint64_t noon = engine::DeviceClock::ticks_of(2026, 1, 1, 12, 0, 0);

engine::RuntimeOptions clock_at(std::uint64_t ticks, int frame_rate) {
    engine::RuntimeOptions options;
    options.clock_start = ticks;
    options.target_frame_rate = frame_rate;
    return options;
}

// The fixture menu with its device clock at noon; the first frame runs at
// exactly that instant.
struct DailyMenu {
    explicit DailyMenu(int frame_rate = engine::Time::default_frame_rate) : runtime{content, clock_at(noon, frame_rate)} {
        // The writer is attached before open() boots the scene, so events from the scene's start
        // are recorded too.
        runtime.trace().add_writer(trace);
    }

    engine::Prefs& prefs() { return runtime.prefs(); }
    void open() {
        runtime.boot("Daily");
        // Exactly one frame, so a test sees the state at noon itself, before any time has passed.
        runtime.run(std::nullopt, 1);
    }
    // The runtime takes an absolute end time, hence the current time is added to the wanted
    // duration.
    void run(double seconds) { runtime.run(runtime.time().unscaled_time() + seconds); }
    void move_clock(std::int64_t seconds) {
        // Moving the clock's start makes a day pass without running its frames; the next run()
        // lets the menu notice. A negative value moves the clock back, because the unsigned
        // product and sum wrap around to the right result.
        runtime.clock().set_start(runtime.clock().start() + static_cast<std::uint64_t>(seconds) * second);
    }
    void collect() {
        // The press lies 0.05 s ahead and the run lasts 0.1 s, so some frames follow the press and
        // the texts are up to date on return. The press goes through the button, so it has no
        // effect on the reward while the button is not interactable.
        runtime.input().press_at(runtime.time().unscaled_time() + 0.05, "/Canvas/RewardPanel/Collect");
        run(0.1);
    }

    engine::SceneObject& object(const std::string& path) { return testing_support::object_at(runtime, path); }
    template <class T>
    T& component(const std::string& path) {
        return testing_support::component_at<T>(runtime, path);
    }

    DailyReward& reward() { return component<DailyReward>("/DailyReward"); }
    engine::Button& button() { return component<engine::Button>("/Canvas/RewardPanel/Collect"); }
    std::string label() { return component<engine::Text>("/Canvas/RewardPanel/Collect/Label").text(); }
    bool flare() { return component<engine::Image>("/Canvas/RewardPanel/Collect/Flare").enabled(); }
    std::string coins() { return component<engine::Text>("/Canvas/Coins").text(); }
    std::string menu_sprite() { return component<engine::Image>("/Canvas/MenuRewardButton").sprite()->name; }
    bool menu_flare() { return object("/Canvas/MenuRewardButton/Flare").active_self(); }
    bool panel() { return object("/Canvas/RewardPanel").active_self(); }
    std::vector<std::string> captions() {
        std::vector<std::string> row;
        for (int i = 0; i < 7; ++i)
            row.push_back(
                component<engine::Text>("/Canvas/RewardPanel/Days/Day" + std::to_string(i) + "/Caption").text());
        return row;
    }
    bool button_on_slot(int day) {
        // The comparison is exact: the button must take over the slot's own position, not merely
        // end up near it.
        return object("/Canvas/RewardPanel/Collect").transform().position() ==
               object("/Canvas/RewardPanel/Days/Day" + std::to_string(day)).transform().position();
    }
    // Counts log events of one level whose line contains the message, so a distinctive part of the
    // text is enough.
    std::size_t logs(std::string_view level, std::string_view message) {
        const std::string level_part = R"("level":")" + std::string(level) + "\"";
        return trace.matching({R"("event":"log")", level_part, message}).size();
    }

    // Declared before the runtime, which is constructed from it; members are built in the order of
    // declaration.
    engine::ContentLibrary content{test_data("daily"), testing_support::game_classes()};
    engine::Runtime runtime;
    engine::RecordingTraceWriter trace;
};

std::vector<std::string> row_on(int day) {
    std::vector<std::string> row;
    // Captions for a counter of `day`: on day 3, three slots read COLLECTED, slot 3 is blank where
    // the collect button lies, and three read WAIT.
    for (int i = 0; i < 7; ++i) row.push_back(i < day ? "COLLECTED" : i > day ? "WAIT" : "");
    return row;
}

TEST(DailyReward, FirstStartOpensThePanelAndTheFirstCollectionPays2000) {
    DailyMenu menu;
    menu.open();
    EXPECT_TRUE(menu.panel());
    EXPECT_EQ(menu.label(), "COLLECT");
    EXPECT_TRUE(menu.button().interactable());
    EXPECT_TRUE(menu.flare());
    EXPECT_EQ(menu.captions(), row_on(0));
    EXPECT_TRUE(menu.button_on_slot(0));
    EXPECT_EQ(menu.menu_sprite(), "RewardReady");
    EXPECT_TRUE(menu.menu_flare());

    menu.collect();
    EXPECT_EQ(menu.coins(), "2000");
    EXPECT_EQ(menu.prefs().get_int(keys::day, -1), 1);
    const std::uint64_t collected = menu.reward().lastRewarded;
    // The stored time must be that of the frame handling the press, which lies after noon and
    // within the 0.1 s that collect() runs.
    EXPECT_GT(collected, noon);
    EXPECT_LE(collected, noon + second / 10);
    EXPECT_EQ(menu.prefs().get_string(keys::LastRewarded), std::to_string(collected));
    EXPECT_EQ(menu.captions(), row_on(1));
    EXPECT_TRUE(menu.button_on_slot(1));
    // A frame after the collection: 86399.9 s left, whose 59.9 s round to 60.
    EXPECT_EQ(menu.label(), "23h 59m 60s");
    EXPECT_FALSE(menu.button().interactable());
    EXPECT_FALSE(menu.flare());
    EXPECT_EQ(menu.menu_sprite(), "RewardWaiting");
    EXPECT_FALSE(menu.menu_flare());
    EXPECT_TRUE(menu.panel()) << "the panel is closed by the player, not by the reward";
    EXPECT_EQ(menu.logs("info", "given rewarded :1"), 1u) << menu.trace.text();
    EXPECT_EQ(menu.logs("info", "We got our 'Daily' Reward!"), 1u);
}

TEST(DailyReward, ACycleOfSevenCollectionsPaysEachSlotAndWrapsTheCounter) {
    // The counter expected after a collection and the coins that collection adds.
    struct Collection {
        int day_after;
        int paid;
    };
    // The amount is 1000 times one more than the new counter: 2000 when it becomes 1, 7000 when it
    // becomes 6. The seventh collection wraps the counter to 0 and so pays 1000.
    const Collection cycle[] = {{1, 2000}, {2, 3000}, {3, 4000}, {4, 5000}, {5, 6000}, {6, 7000}, {0, 1000}};
    DailyMenu menu;
    menu.open();
    int balance = 0;
    for (const Collection& expected : cycle) {
        SCOPED_TRACE("collection to day " + std::to_string(expected.day_after));
        menu.collect();
        balance += expected.paid;
        EXPECT_EQ(menu.coins(), std::to_string(balance));
        EXPECT_EQ(menu.prefs().get_int(keys::day, -1), expected.day_after);
        EXPECT_EQ(menu.captions(), row_on(expected.day_after));
        EXPECT_TRUE(menu.button_on_slot(expected.day_after));
        // One second beyond the wait, because a reward with exactly zero time left is not yet due.
        menu.move_clock(a_day + 1);
    }
    const auto wrap = menu.trace.matching({R"("event":"pref")", R"("key":"day")", R"("value":7)"});
    ASSERT_EQ(wrap.size(), 1u) << "the counter is stored as 7, then set back to 0";
}

TEST(DailyReward, CountdownTruncatesHoursAndMinutesRoundsSecondsAndTurnsDueOnlyBelowZero) {
    struct Case {
        std::int64_t left_ms;
        const char* text;
    };
    // Worked example: 18'429'000 ms is 18429 s, which is 5 hours (18000 s), 7 minutes (420 s) and
    // 9 s. Only the seconds are rounded, with no carry into the minutes: 299.5 s is 4 minutes and
    // 59.5 s, shown as 60.
    const Case cases[] = {
        {a_day * 1000, "24h 00m 00s"},  // just collected
        {18'429'000, "05h 07m 09s"},
        {299'500, "00h 04m 60s"},  // the remainder rounds up to 60 seconds
        {299'499, "00h 04m 59s"},
        {3'599'500, "00h 59m 60s"},
        {0, "00h 00m 00s"},  // exactly zero is still waiting
        {-1, "COLLECT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left_ms) + " ms left");
        DailyMenu menu;
        // Turns the time left into the time already waited: 0 ms left means 86400000 ms waited,
        // and -1 gives 86400001. As the first frame runs exactly at noon, the label shows the
        // chosen remainder to the millisecond.
        const auto waited_ms = static_cast<std::uint64_t>(a_day * 1000 - c.left_ms);
        menu.prefs().set_string(keys::LastRewarded, std::to_string(noon - waited_ms * (second / 1000)));
        menu.open();
        EXPECT_EQ(menu.label(), c.text);
        EXPECT_EQ(menu.reward().canGetReward, c.left_ms < 0);
        EXPECT_EQ(menu.button().interactable(), c.left_ms < 0);
        EXPECT_EQ(menu.panel(), c.left_ms < 0);
    }
}

// Due 1 ms past the wait, in frame 41 at 50 fps (0.82 s): that frame's
// clock reads the exact instant, not a tick before it.
TEST(DailyReward, ARewardFallsDueInTheFrameWhoseClockPassesTheWait) {
    DailyMenu menu(50);
    // The extra millisecond is needed because zero time left still waits. One frame earlier, at
    // 0.80 s, 19 ms are left.
    const std::uint64_t due_after = a_day * second + second / 1000;
    menu.prefs().set_string(keys::LastRewarded, std::to_string(noon + 82 * second / 100 - due_after));
    menu.open();
    std::int64_t frame = 0;
    // The bound of 60 frames makes a reward that never falls due fail the check below instead of
    // looping forever.
    while (menu.label() != "COLLECT" && frame < 60) {
        menu.runtime.run(std::nullopt, 1);
        frame = menu.runtime.time().frame_count();
    }
    EXPECT_EQ(frame, 41);
    EXPECT_EQ(menu.runtime.now_ticks(), noon + 82 * second / 100);
}

TEST(DailyReward, AClockSetBackBeforeTheLastCollectionMakesTheRewardDueAtOnce) {
    DailyMenu menu;
    const std::uint64_t a_year_ahead = engine::DeviceClock::ticks_of(2027, 1, 1, 12, 0, 0);
    // The stored time lies a year after the clock's noon. Waiting for it would lock the reward for
    // over a year, so a time in the future counts as due.
    menu.prefs().set_string(keys::LastRewarded, std::to_string(a_year_ahead));
    menu.open();
    EXPECT_EQ(menu.label(), "COLLECT");
    EXPECT_TRUE(menu.reward().canGetReward);
    EXPECT_TRUE(menu.panel());
    menu.collect();
    EXPECT_EQ(menu.coins(), "2000");
    // Storing the current time replaces the future one, so the normal wait of a day applies from
    // here on.
    EXPECT_LT(std::stoull(menu.prefs().get_string(keys::LastRewarded)), a_year_ahead) << "the collection time is now";
    EXPECT_EQ(menu.label(), "23h 59m 60s");
}

TEST(DailyReward, AStoredTimeThatIsNotANumberCountsAsNeverCollected) {
    // The whole text must be plain digits that fit 64 bits: signs, a leading space, trailing
    // letters and a number of 23 digits are refused, even where a lenient parser would read a
    // leading 5 or 12.
    const char* tampered[] = {"", "abc", "-5", "+5", " 5", "12x", "99999999999999999999999"};
    const auto check = [](DailyMenu& menu, const std::string& stored) {
        menu.open();
        EXPECT_EQ(menu.label(), "COLLECT");
        EXPECT_TRUE(menu.panel());
        EXPECT_EQ(menu.captions(), row_on(0));
        // The unreadable text must stay as it was, so opening the menu alone changes nothing that
        // is stored.
        EXPECT_EQ(menu.prefs().get_string(keys::LastRewarded), stored) << "nothing is written until a collection";
        EXPECT_EQ(menu.logs("warning", "is not a number"), 1u) << menu.trace.text();
    };
    for (const char* text : tampered) {
        SCOPED_TRACE(std::string("stored \"") + text + "\"");
        DailyMenu menu;
        menu.prefs().set_string(keys::LastRewarded, text);
        check(menu, text);
    }
    SCOPED_TRACE("stored as an int");
    DailyMenu menu;
    menu.prefs().set_int(keys::LastRewarded, 5);
    check(menu, "");
}

TEST(DailyReward, WhileWaitingNothingCanBeCollectedAndTheMenuButtonWaitsForTheNextRefresh) {
    DailyMenu menu;
    // Collected an hour before noon, which leaves 23 of the 24 hours.
    menu.prefs().set_string(keys::LastRewarded, std::to_string(noon - 3600 * second));
    menu.prefs().set_int(keys::day, 3);
    menu.open();
    EXPECT_FALSE(menu.panel());
    EXPECT_EQ(menu.label(), "23h 00m 00s");
    EXPECT_FALSE(menu.button().interactable());
    EXPECT_FALSE(menu.flare());
    EXPECT_EQ(menu.captions(), row_on(3));
    EXPECT_TRUE(menu.button_on_slot(3));
    EXPECT_EQ(menu.menu_sprite(), "RewardWaiting");
    EXPECT_FALSE(menu.menu_flare());

    // The panel stays closed while waiting, so it is opened by hand to let the press reach the
    // button.
    menu.object("/Canvas/RewardPanel").set_active(true);
    menu.collect();
    const std::string soon = std::to_string(menu.runtime.time().unscaled_time() + 0.05);
    // The second attempt calls GetReward directly, past the button, so the method itself has to
    // refuse as well. An empty result from add_call means the call was accepted into the script.
    ASSERT_EQ(menu.runtime.input().add_call(soon + ":/DailyReward#DailyReward.GetReward"), std::nullopt);
    menu.run(0.1);
    EXPECT_EQ(menu.logs("warning", "it is not interactable"), 1u) << menu.trace.text();
    EXPECT_EQ(menu.coins(), "0");
    EXPECT_EQ(menu.prefs().get_int(keys::day), 3);
    EXPECT_EQ(menu.prefs().get_string(keys::LastRewarded), std::to_string(noon - 3600 * second));

    // With the hour already waited this makes 24 hours and one second, just past the wait.
    menu.move_clock(23 * 3600 + 1);
    menu.run(0.05);
    EXPECT_EQ(menu.label(), "COLLECT");
    EXPECT_TRUE(menu.button().interactable());
    EXPECT_TRUE(menu.flare());
    EXPECT_EQ(menu.menu_sprite(), "RewardWaiting") << "only start, collection and payment refresh the menu button";
    EXPECT_FALSE(menu.menu_flare());
    menu.collect();
    // Day 3 pays 5000, so the two refused attempts neither moved the counter nor added coins.
    EXPECT_EQ(menu.coins(), "5000");
    EXPECT_EQ(menu.captions(), row_on(4));
}

TEST(DailyReward, AStoredDayOutsideTheCycleStartsTheCycleOver) {
    // 7 is the first value past the last slot and -1 the first below slot 0. The two extremes are
    // the values where adding or subtracting one would overflow.
    for (const std::int32_t stored :
         {7, -1, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE("stored day " + std::to_string(stored));
        DailyMenu menu;
        menu.prefs().set_int(keys::day, stored);
        menu.open();
        EXPECT_EQ(menu.captions(), row_on(0));
        EXPECT_TRUE(menu.button_on_slot(0));
        menu.collect();
        EXPECT_EQ(menu.coins(), "2000");
        EXPECT_EQ(menu.prefs().get_int(keys::day), 1);
    }
}

TEST(DailyReward, WithoutACoinWalletTheRewardStaysDue) {
    DailyMenu menu;
    menu.open();
    // Removed only after the menu has opened, so the reward is already due and the wallet is
    // missing just at the payment.
    menu.runtime.destroy(menu.object("/GameManager"));
    menu.collect();
    EXPECT_EQ(menu.logs("error", "no coin wallet"), 1u) << menu.trace.text();
    // Neither the time nor the day may be stored when the payment fails; otherwise the player
    // would wait another day for coins never received.
    EXPECT_FALSE(menu.prefs().has_key(keys::LastRewarded));
    EXPECT_FALSE(menu.prefs().has_key(keys::day));
    EXPECT_EQ(menu.label(), "COLLECT");
}

}  // namespace
