#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/AdSchedule.h"
#include "engine/platform/SdkThread.h"
#include "engine/platform/SimulatedBannerNetwork.h"
#include "engine/platform/SimulatedNativeAds.h"
#include "engine/platform/SimulatedVideoNetwork.h"

namespace engine {

class Log;
class MainThreadQueue;
class Time;
class Trace;

// The ad networks the game talks to: the banner network, the video network
// and the native-ads network, here simulated, with what the tests and the
// command line control of them. Out of the box nothing is ready, loads take
// one second and the networks work on the main thread. Their clock is the
// unscaled time: a network does not pause with the game. Whichever thread a
// network works on, the game's handlers run on the main thread, at the start
// of the frame the network's schedule says (see SdkThread).
//
// Settings (`outrider run --ads SETTING`, repeatable):
//   video.PLACEMENT=ready|finished|skipped|failed|not-ready
//       ready is the same as finished; video.default is the default placement
//   banner.interstitial=ready|not-ready|no-fill|load:SECONDS
//   banner.rewarded=ready|not-ready|no-fill|load:SECONDS
//       not-ready: loads succeed; no-fill: loads fail; load: their duration
//   native=loaded|loaded:no-images|failed:MESSAGE
//   ads.thread=main|worker
class AdNetworks {
public:
    AdNetworks(const Trace& trace, const Log& log, const Time& time, MainThreadQueue& main_thread);
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    BannerNetwork& banner() noexcept { return banner_; }
    VideoNetwork& video() noexcept { return video_; }
    NativeAds& native() noexcept { return native_; }

    SimulatedBannerNetwork& simulated_banner() noexcept { return banner_; }
    SimulatedNativeAds& simulated_native() noexcept { return native_; }

    // Every network has a thread of its own when this is `worker`.
    AdThread sdk_thread() const noexcept { return thread_; }
    void set_sdk_thread(AdThread thread);

    // Applies one setting; a message saying what is wrong with a bad one.
    std::optional<std::string> configure(std::string_view setting);

private:
    // The schedule outlives the networks, whose threads are joined first.
    AdSchedule schedule_;
    SimulatedBannerNetwork banner_;
    SimulatedVideoNetwork video_;
    SimulatedNativeAds native_;
    AdThread thread_ = AdThread::main;
};

}  // namespace engine
