#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Callable.h"
#include "engine/core/EnumNames.h"

namespace engine {

// Where an ad sits on the screen.
enum class AdPosition {
    top_left,
    top_center,
    top_right,
    middle_left,
    middle_center,
    middle_right,
    bottom_left,
    bottom_center,
    bottom_right,
};

constexpr std::array<std::string_view, 9> enum_names(AdPosition) {
    return {"top_left",     "top_center",  "top_right",     "middle_left", "middle_center",
            "middle_right", "bottom_left", "bottom_center", "bottom_right"};
}

// A banner's size: fixed, in the network's units, or smart (the screen's
// full width, with a height the network chooses).
struct BannerSize {
    int width = 0;
    int height = 0;
    bool smart = false;

    static constexpr BannerSize standard() noexcept { return {320, 50, false}; }
    static constexpr BannerSize smart_banner() noexcept { return {0, 0, true}; }
};

// The kinds of ad whose events reach their own handler.
enum class BannerChannel { banner, interstitial, rewarded_video, native_banner };

constexpr std::array<std::string_view, 4> enum_names(BannerChannel) {
    return {"banner", "interstitial", "rewarded_video", "native_banner"};
}

struct BannerNetworkProperties {
    // Test ads until an application says otherwise: a build that forgets
    // the flag never shows live ads by accident.
    bool testing = true;
};

// Receives an event's name and the network's message for it.
using BannerEventHandler = Callable<void(const std::string& event_name, const std::string& message)>;

// The banner network: banners and native banners by placement name,
// interstitials and rewarded videos by ad unit. Its events arrive later at
// the handler registered for their channel, on the main thread at the start
// of a frame, whatever thread the network works on.
class BannerNetwork {
public:
    static constexpr std::string_view loaded_event = "onAdLoaded";
    static constexpr std::string_view failed_to_load_event = "onAdFailedToLoad";
    static constexpr std::string_view opened_event = "onAdOpened";
    static constexpr std::string_view started_event = "onAdStarted";
    static constexpr std::string_view completed_event = "onAdCompleted";
    static constexpr std::string_view rewarded_event = "onAdRewarded";
    static constexpr std::string_view closed_event = "onAdClosed";

    virtual ~BannerNetwork() = default;

    virtual void set_handler(BannerChannel channel, BannerEventHandler handler) = 0;
    virtual void init(std::string_view app_id, const BannerNetworkProperties& properties) = 0;

    // A show under a name that is already shown replaces that banner.
    virtual void show_banner(std::string_view unit, BannerSize size, AdPosition position, int margin,
                             std::string_view placement) = 0;
    virtual void remove_banner(std::string_view placement) = 0;

    virtual bool is_interstitial_ready() const = 0;
    virtual void load_interstitial(std::string_view unit) = 0;
    virtual void show_interstitial() = 0;

    virtual bool is_rewarded_video_ready() const = 0;
    virtual void load_rewarded_video(std::string_view unit) = 0;
    virtual void show_rewarded_video() = 0;

    virtual void show_native_banner(std::string_view unit, int width, int height, AdPosition position, int margin,
                                    std::string_view placement) = 0;
    virtual void remove_native_banner(std::string_view placement) = 0;
};

}  // namespace engine
