#include "core/RewardedVideo.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ScoreManager.h"
#include "engine/core/Log.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/VideoNetwork.h"
#include "engine/runtime/Runtime.h"

namespace {

constexpr std::string_view rewardedPlacement = "rewardedVideo";
constexpr std::int32_t videoReward = 2000;

void HandleShowResult(engine::Runtime& runtime, engine::VideoShowResult result) {
    switch (result) {
        case engine::VideoShowResult::failed:
            runtime.log().error("The ad failed to be shown.");
            break;
        case engine::VideoShowResult::skipped:
            runtime.log().info("The ad was skipped before reaching the end.");
            break;
        case engine::VideoShowResult::finished:
            runtime.log().info("The ad was successfully shown.");
            // The payment lands at the start of the next frame, after the
            // frame's other ad events have been heard.
            runtime.post([&runtime] { ScoreManager::Credit(runtime, videoReward); });
            break;
    }
}

}  // namespace

void ShowRewardedVideo(engine::Runtime& runtime) {
    engine::VideoNetwork& video = runtime.ads().video();
    if (!video.is_ready(rewardedPlacement)) return;
    video.show(rewardedPlacement,
               [&runtime](const std::string&, engine::VideoShowResult result) { HandleShowResult(runtime, result); });
}
