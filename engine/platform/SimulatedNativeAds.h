#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/platform/NativeAds.h"
#include "engine/platform/SdkThread.h"

namespace engine {

class AdSchedule;
class SimulatedNativeAdLoader;
class Trace;

// What the simulated network serves: texts, and pictures by texture name
// (empty: the ad has none). The textures belong to the network.
struct NativeAdContent {
    std::string headline;
    std::string call_to_action;
    std::string advertiser;
    std::string icon;
    std::string ad_choices;
    std::vector<std::string> images;
};

// The native-ads network without a network. Calls are recorded as
// {"event":"ad","network":"native","call":…}; deliveries as
// {"event":"ad.event","network":"native","name":"initialized|loaded|failed",…}.
// A load ends one second after it was asked for, with a new ad of the
// content served at the time of the request, or with the failure message.
// The SDK thread makes the ads; they are numbered in the order they arrive.
class SimulatedNativeAds final : public NativeAds {
public:
    static constexpr double load_seconds = 1.0;

    // The ad served unless told otherwise: every part present, one image.
    static NativeAdContent sample_ad();

    SimulatedNativeAds(const Trace& trace, AdSchedule& schedule);

    void initialize(Callable<void()> on_complete) override;
    std::shared_ptr<NativeAdLoader> make_loader(std::string_view unit, NativeAdFormat format) override;

    // Later loads succeed with `content`.
    void serve(NativeAdContent content);
    // Later loads fail with `message`.
    void fail_loads(std::string message);
    SdkThread& sdk() noexcept { return sdk_; }

    // For its loaders.
    void load(const std::shared_ptr<SimulatedNativeAdLoader>& loader, const NativeAdRequest& request);

private:
    const Texture* texture(const std::string& name);

    const Trace& trace_;
    // Main thread only. The game's handlers never leave it: the SDK side
    // knows a request by its number.
    NativeAdContent content_;
    std::optional<std::string> failure_;
    std::map<std::uint64_t, Callable<void()>> initializations_;
    std::map<std::uint64_t, std::shared_ptr<SimulatedNativeAdLoader>> loads_;
    std::uint64_t next_request_ = 1;
    // The SDK thread's own.
    std::map<std::string, Texture, std::less<>> textures_;  // nodes stay put: ads point at them
    std::int64_t served_ = 0;
    // Last: its worker is joined before the state it works on goes away.
    SdkThread sdk_;
};

}  // namespace engine
