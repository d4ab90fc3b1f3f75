#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
template <class T>
class Binder;
struct Sprite;
}  // namespace engine

// The main menu's daily reward: a row of seven day slots with a collect
// button on today's slot, and the menu button that tells whether a reward
// waits. A collection pays coins and starts the wait again; the device's
// local clock against the stored time of the last collection decides when
// the next one is due.
class DailyReward : public engine::Component {
    ENGINE_COMPONENT(DailyReward, engine::Component)
public:
    static void bind(engine::Binder<DailyReward>& b);

    std::int32_t secondsToWait = 10;
    bool canGetReward = true;
    engine::Ref<engine::Button> rewardButton;
    engine::Ref<engine::Text> displayText;
    std::vector<engine::Ref<engine::Image>> DayButton;
    std::vector<engine::Ref<engine::Text>> daytext;
    std::uint64_t lastRewarded = 0;
    std::uint64_t difference = 0;
    std::uint64_t milisec = 0;
    float milisecToWait = 0.0f;
    float secondsLeft = 0.0f;
    engine::Ref<engine::SceneObject> RewardPanel;
    engine::Ref<engine::Image> Flare;
    const engine::Sprite* AvailableSprite = nullptr;
    const engine::Sprite* NtAvailaableSprite = nullptr;
    engine::Ref<engine::Image> MenurewardBtn;
    engine::Ref<engine::SceneObject> MnebtnFlare;

    // Collects today's reward when one is due; otherwise nothing happens.
    void GetReward();
    // Refreshes difference, milisec, milisecToWait and secondsLeft, and
    // tells whether a reward is due (secondsLeft below zero).
    bool CanGetReward();
    void UpdateDay();
    // Pays the coins for `day` (0 to 6) and refreshes the day row.
    void Reward(int day);

    void start() override;
    void update() override;

private:
    void LoadLastRewarded();
    // The stored day of the cycle (0 to 6); a day outside the cycle was not
    // written by this component and reads as 0, so the cycle starts over.
    int StoredDay() const;
};
