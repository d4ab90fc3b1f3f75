#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/platform/BannerNetwork.h"
#include "engine/platform/SdkThread.h"

namespace engine {

class AdSchedule;
class Trace;

// The banner network without a network. Every call is recorded as
// {"event":"ad","network":"banner","call":…}; every event it delivers as
// {"event":"ad.event","network":"banner","channel":…,"name":…,"message":…}
// just before the handler is called.
//
// Banners and native banners report onAdLoaded one second after their show,
// unless removed or replaced meanwhile. A full-screen ad (interstitial,
// rewarded video) is either ready or loaded on request; one load at a time is
// in flight, and it ends as the settings said when it was asked for. A shown
// ad is used up. A shown interstitial reports opened and closed; a shown
// rewarded video opened, started, completed, rewarded and closed: the player
// always watches to the end.
class SimulatedBannerNetwork final : public BannerNetwork {
public:
    static constexpr double banner_load_seconds = 1.0;
    static constexpr std::string_view no_fill_message = "No fill";
    // The network's own reward, reported with onAdRewarded.
    static constexpr std::string_view reward_message = "1";

    // What the tests and the command line control of one full-screen ad.
    struct FullScreenAd {
        bool ready = false;
        double load_seconds = 1.0;
        bool fills = true;  // false: every load ends in onAdFailedToLoad
    };

    SimulatedBannerNetwork(const Trace& trace, AdSchedule& schedule) : trace_(trace), sdk_(schedule) {}

    void set_handler(BannerChannel channel, BannerEventHandler handler) override;
    void init(std::string_view app_id, const BannerNetworkProperties& properties) override;
    void show_banner(std::string_view unit, BannerSize size, AdPosition position, int margin,
                     std::string_view placement) override;
    void remove_banner(std::string_view placement) override;
    bool is_interstitial_ready() const override;
    void load_interstitial(std::string_view unit) override;
    void show_interstitial() override;
    bool is_rewarded_video_ready() const override;
    void load_rewarded_video(std::string_view unit) override;
    void show_rewarded_video() override;
    void show_native_banner(std::string_view unit, int width, int height, AdPosition position, int margin,
                            std::string_view placement) override;
    void remove_native_banner(std::string_view placement) override;

    bool initialized() const noexcept { return initialized_; }
    // `channel` is interstitial or rewarded_video.
    FullScreenAd full_screen_ad(BannerChannel channel) const;
    void set_full_screen_ad(BannerChannel channel, const FullScreenAd& ad);
    SdkThread& sdk() noexcept { return sdk_; }

private:
    struct FullScreen {
        FullScreenAd ad;
        bool loading = false;
    };
    // Placement name to the request now shown under it.
    using Shown = std::map<std::string, std::uint64_t, std::less<>>;

    FullScreen& full_screen(BannerChannel channel) noexcept;
    const FullScreen& full_screen(BannerChannel channel) const noexcept;
    void show_placement(Shown& shown, BannerChannel channel, std::string_view placement);
    void remove_placement(Shown& shown, std::string_view call, std::string_view placement);
    void load(BannerChannel channel, std::string_view call, std::string_view unit);
    void show(BannerChannel channel, std::string_view call, std::initializer_list<std::string_view> events);
    AdEventDelivery event(BannerChannel channel, std::string_view name, std::string_view message);

    const Trace& trace_;
    // Main thread only.
    std::array<BannerEventHandler, 4> handlers_;
    bool initialized_ = false;
    std::uint64_t next_request_ = 1;
    // Shared by the game's calls and the SDK's arrivals.
    mutable std::mutex mutex_;
    Shown banners_;
    Shown native_banners_;
    FullScreen interstitial_;
    FullScreen rewarded_video_;
    // Last: its worker is joined before the state it works on goes away.
    SdkThread sdk_;
};

}  // namespace engine
