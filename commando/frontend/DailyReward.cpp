#include "commando/frontend/DailyReward.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "core/PrefKeys.h"
#include "core/ScoreManager.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/MissingReference.h"
#include "engine/platform/DeviceClock.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

namespace {

constexpr int days_per_cycle = 7;
constexpr std::array<int, days_per_cycle> coins_for_day = {1000, 2000, 3000, 4000, 5000, 6000, 7000};
constexpr std::uint64_t ticks_per_millisecond = engine::DeviceClock::ticks_per_second / 1000;

// Only plain decimal digits are a stored time; anything else (a sign, spaces,
// a value beyond 64 bits) was not written by this component.
std::optional<std::uint64_t> parse_ticks(std::string_view text) {
    std::uint64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// "05h 07m 09s". Hours and minutes are truncated, the seconds rounded, so a
// remainder of 59.5 s or more reads "60s"; the hours are taken out of
// `seconds_left` itself, and the next availability test recomputes it.
std::string countdown_text(float& seconds_left) {
    const long long hours = static_cast<long long>(seconds_left) / 3600;
    seconds_left -= static_cast<float>(hours * 3600);
    const long long minutes = static_cast<long long>(seconds_left) / 60;
    const long long seconds = std::llround(std::fmod(seconds_left, 60.0f));
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%02lldh %02lldm %02llds", hours, minutes, seconds);
    return text.data();
}

}  // namespace

void DailyReward::bind(engine::Binder<DailyReward>& b) {
    b.purpose("The main menu's daily reward: seven day slots that pay coins, one collection per wait");
    b.field("secondsToWait", &DailyReward::secondsToWait, "seconds from one collection until the next reward is due");
    b.field("rewardButton", &DailyReward::rewardButton, "the collect button, moved onto today's slot").required();
    b.field("displayText", &DailyReward::displayText,
            "the Text that says COLLECT while a reward is due and counts down to it otherwise")
        .required();
    b.field("DayButton", &DailyReward::DayButton, "the seven day slots, first day first").required();
    b.field("daytext", &DailyReward::daytext, "the Text of each day slot: COLLECTED, WAIT or empty for today")
        .required();
    b.field("RewardPanel", &DailyReward::RewardPanel,
            "the panel with the day row, opened on start when a reward is due")
        .required();
    b.field("Flare", &DailyReward::Flare, "the glow shown while a reward is due").required();
    b.field("AvailableSprite", &DailyReward::AvailableSprite, "the menu button's sprite while a reward waits")
        .required();
    b.field("NtAvailaableSprite", &DailyReward::NtAvailaableSprite, "the menu button's sprite while none waits")
        .required();
    b.field("MenurewardBtn", &DailyReward::MenurewardBtn, "the menu button's Image that tells whether a reward waits")
        .required();
    b.field("MnebtnFlare", &DailyReward::MnebtnFlare, "the glow on the menu button, shown while a reward waits")
        .required();
    b.method("GetReward", &DailyReward::GetReward, "collects today's reward when one is due; otherwise does nothing");
    b.method("UpdateDay", &DailyReward::UpdateDay,
             "moves the collect button to today's slot and refreshes the day texts and the menu button");
    b.method("Reward", &DailyReward::Reward, "pays the coins of day 0 to 6 and refreshes the day row");
}

void DailyReward::start() {
    if (!runtime().prefs().has_key(keys::LastRewarded)) RewardPanel->set_active(true);
    LoadLastRewarded();
    canGetReward = CanGetReward();
    if (canGetReward) RewardPanel->set_active(true);
    UpdateDay();
}

void DailyReward::update() {
    canGetReward = CanGetReward();
    if (canGetReward) {
        displayText->set_text("COLLECT");
        rewardButton->set_interactable(true);
        Flare->set_enabled(true);
    } else {
        rewardButton->set_interactable(false);
        Flare->set_enabled(false);
        displayText->set_text(countdown_text(secondsLeft));
    }
}

bool DailyReward::CanGetReward() {
    // Unsigned: a clock set back before the last collection wraps to a huge
    // difference, so the reward is due at once.
    difference = runtime().now_ticks() - lastRewarded;
    milisec = difference / ticks_per_millisecond;
    // In 64 bits: a wait of more than 24 days in milliseconds leaves 32 bits.
    const std::int64_t wait_ms = std::int64_t{secondsToWait} * 1000;
    milisecToWait = static_cast<float>(wait_ms);
    secondsLeft = static_cast<float>(wait_ms - static_cast<std::int64_t>(milisec)) / 1000.0f;
    return secondsLeft < 0.0f;
}

void DailyReward::UpdateDay() {
    const int day = StoredDay();
    const auto slot = static_cast<std::size_t>(day);
    if (slot < DayButton.size()) rewardButton->transform().set_position(DayButton[slot]->transform().position());
    for (std::size_t i = 0; i < DayButton.size() && i < daytext.size(); ++i)
        daytext[i]->set_text(i < slot ? "COLLECTED" : i > slot ? "WAIT" : "");
    MenurewardBtn->set_sprite(canGetReward ? AvailableSprite : NtAvailaableSprite);
    MnebtnFlare->set_active(canGetReward);
}

void DailyReward::GetReward() {
    if (!canGetReward) return;
    // Nothing is used up unless the coins can be paid.
    if (ScoreManager::Instance(runtime()) == nullptr) {
        log().error(describe() + ": no coin wallet in the scene, the reward stays due");
        return;
    }
    lastRewarded = runtime().now_ticks();
    runtime().prefs().set_string(keys::LastRewarded, std::to_string(lastRewarded));
    runtime().prefs().set_int(keys::day, StoredDay() + 1);
    if (runtime().prefs().get_int(keys::day) >= days_per_cycle) runtime().prefs().set_int(keys::day, 0);
    Reward(runtime().prefs().get_int(keys::day));
    canGetReward = false;
    UpdateDay();
    log().info("We got our 'Daily' Reward!");
}

void DailyReward::Reward(int day) {
    if (day < 0 || day >= days_per_cycle) {
        log().warning(describe() + ": there is no reward for day " + std::to_string(day));
        return;
    }
    ScoreManager* wallet = ScoreManager::Instance(runtime());
    if (wallet == nullptr) throw engine::MissingReference(describe() + ": no coin wallet in the scene");
    wallet->AddScore(coins_for_day[static_cast<std::size_t>(day)]);
    log().info("given rewarded :" + std::to_string(day));
    UpdateDay();
}

void DailyReward::LoadLastRewarded() {
    lastRewarded = 0;
    if (!runtime().prefs().has_key(keys::LastRewarded)) return;
    const std::string stored = runtime().prefs().get_string(keys::LastRewarded);
    if (const auto ticks = parse_ticks(stored)) {
        lastRewarded = *ticks;
        return;
    }
    // Not written by this component: read as never collected, as a missing key is.
    log().warning(describe() + ": the stored time of the last collection \"" + stored +
                  "\" is not a number; the reward counts as never collected");
}

// A day outside the cycle was not written by this component; the cycle
// starts over rather than pointing past the row.
int DailyReward::StoredDay() const {
    const std::int32_t day = runtime().prefs().get_int(keys::day, 0);
    return day >= 0 && day < days_per_cycle ? day : 0;
}
