#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/memory/Owned.h"
#include "engine/platform/AdThread.h"

namespace engine {

class BannerNetwork;
class Log;
class MainThreadQueue;
class NativeAds;
class SimulatedBannerNetwork;
class SimulatedNativeAds;
class Time;
class Trace;
class VideoNetwork;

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
//
// The simulation stays in the source: a user of the networks includes the
// interface it talks to (BannerNetwork.h, VideoNetwork.h, NativeAds.h), and
// a test that steers a simulated one its header.
class AdNetworks {
public:
    AdNetworks(const Trace& trace, const Log& log, const Time& time, MainThreadQueue& main_thread);
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;
    ~AdNetworks();

    BannerNetwork& banner() noexcept;
    VideoNetwork& video() noexcept;
    NativeAds& native() noexcept;

    SimulatedBannerNetwork& simulated_banner() noexcept;
    SimulatedNativeAds& simulated_native() noexcept;

    // Every network has a thread of its own when this is `worker`.
    AdThread sdk_thread() const noexcept;
    void set_sdk_thread(AdThread thread);

    // Applies one setting; a message saying what is wrong with a bad one.
    std::optional<std::string> configure(std::string_view setting);

private:
    struct Simulation;
    Owned<Simulation> simulation_;
};

}  // namespace engine
