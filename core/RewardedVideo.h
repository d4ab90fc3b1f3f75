#pragma once

#include "engine/core/Callable.h"

namespace engine {
class Runtime;
}

// What a finished rewarded video earns; it runs inside the result handler,
// at the start of the frame the result arrives in, and must need nothing of
// the screen that asked unless it checks that the screen is still there.
using VideoReward = engine::Callable<void(engine::Runtime&)>;

// Whether the "rewardedVideo" placement can be shown now.
bool RewardedVideoReady(engine::Runtime& runtime);

// The rewarded video the commando screens offer: shown on the
// "rewardedVideo" placement when it is ready, nothing otherwise. By default a
// finished one pays 2000 coins to the scene's wallet, or to the stored
// balance when the scene has none, so coins earned while the screen that
// asked went away are never lost.
void ShowRewardedVideo(engine::Runtime& runtime);
void ShowRewardedVideo(engine::Runtime& runtime, VideoReward reward);
