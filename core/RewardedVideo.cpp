/*
 * Shows a rewarded video and runs a reward once the network reports that it finished. The reward
 * travels inside the result callback to HandleShowResult, which logs each outcome and calls the
 * reward for a finished video alone. The shorter overload supplies a reward that pays coins
 * through ScoreManager.
 */
#include "core/RewardedVideo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/ScoreManager.h"
#include "engine/core/Log.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/VideoNetwork.h"
#include "engine/runtime/Runtime.h"

namespace {

constexpr std::string_view rewardedPlacement = "rewardedVideo";
constexpr std::int32_t videoReward = 2000;

void HandleShowResult(engine::Runtime& runtime, engine::VideoShowResult result, const VideoReward& reward) {
    switch (result) {
        case engine::VideoShowResult::failed:
            runtime.log().error("The ad failed to be shown.");
            break;
        case engine::VideoShowResult::skipped:
            runtime.log().info("The ad was skipped before reaching the end.");
            break;
        case engine::VideoShowResult::finished:
            runtime.log().info("The ad was successfully shown.");
            // Paid in the frame of the result: the game may quit or the run
            // end with this frame, and the store saved then must hold it.
            reward(runtime);
            break;
    }
}

}  // namespace

bool RewardedVideoReady(engine::Runtime& runtime) { return runtime.ads().video().is_ready(rewardedPlacement); }

void ShowRewardedVideo(engine::Runtime& runtime) {
    // Credit looks for the wallet when the result arrives, not now, so the scene may change in
    // between.
    ShowRewardedVideo(runtime, [](engine::Runtime& paid) { ScoreManager::Credit(paid, videoReward); });
}

void ShowRewardedVideo(engine::Runtime& runtime, VideoReward reward) {
    if (!RewardedVideoReady(runtime)) return;
    // The reward is moved into the callback because it must outlive this call; the runtime is held
    // by reference and must still exist when the result comes.
    runtime.ads().video().show(rewardedPlacement,
                               [&runtime, reward = std::move(reward)](const std::string&, engine::VideoShowResult result) {
                                   HandleShowResult(runtime, result, reward);
                               });
}
