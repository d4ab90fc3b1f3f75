#pragma once

namespace engine {
class Runtime;
}

// The rewarded video the commando screens offer: shown on the
// "rewardedVideo" placement when it is ready; a finished one pays 2000
// coins to the scene's wallet, or to the stored balance when the scene has
// none. The result needs nothing of the screen that asked, so coins earned
// while that screen went away are never lost.
void ShowRewardedVideo(engine::Runtime& runtime);
