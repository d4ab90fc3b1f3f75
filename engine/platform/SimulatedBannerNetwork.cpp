#include "engine/platform/SimulatedBannerNetwork.h"

#include "engine/platform/AdSchedule.h"
#include "engine/trace/Trace.h"

namespace engine {

void SimulatedBannerNetwork::set_handler(BannerChannel channel, BannerEventHandler handler) {
    handlers_[static_cast<std::size_t>(channel)] = std::move(handler);
}

void SimulatedBannerNetwork::init(std::string_view app_id, const BannerNetworkProperties& properties) {
    initialized_ = true;
    trace_.emit("ad", {{"network", "banner"}, {"call", "init"}, {"app", app_id}, {"testing", properties.testing}});
}

void SimulatedBannerNetwork::show_banner(std::string_view unit, BannerSize size, AdPosition position, int margin,
                                         std::string_view placement) {
    if (size.smart)
        trace_.emit("ad", {{"network", "banner"},
                           {"call", "banner.show"},
                           {"unit", unit},
                           {"placement", placement},
                           {"size", "smart"},
                           {"position", to_string(position)},
                           {"margin", std::int64_t{margin}}});
    else
        trace_.emit("ad", {{"network", "banner"},
                           {"call", "banner.show"},
                           {"unit", unit},
                           {"placement", placement},
                           {"width", std::int64_t{size.width}},
                           {"height", std::int64_t{size.height}},
                           {"position", to_string(position)},
                           {"margin", std::int64_t{margin}}});
    show_placement(banners_, BannerChannel::banner, placement);
}

void SimulatedBannerNetwork::remove_banner(std::string_view placement) {
    remove_placement(banners_, "banner.remove", placement);
}

void SimulatedBannerNetwork::show_native_banner(std::string_view unit, int width, int height, AdPosition position,
                                                int margin, std::string_view placement) {
    trace_.emit("ad", {{"network", "banner"},
                       {"call", "native_banner.show"},
                       {"unit", unit},
                       {"placement", placement},
                       {"width", std::int64_t{width}},
                       {"height", std::int64_t{height}},
                       {"position", to_string(position)},
                       {"margin", std::int64_t{margin}}});
    show_placement(native_banners_, BannerChannel::native_banner, placement);
}

void SimulatedBannerNetwork::remove_native_banner(std::string_view placement) {
    remove_placement(native_banners_, "native_banner.remove", placement);
}

void SimulatedBannerNetwork::show_placement(Shown& shown, BannerChannel channel, std::string_view placement) {
    const std::uint64_t request = next_request_++;
    auto [at, inserted] = shown.try_emplace(std::string(placement), request);
    if (!inserted) at->second = request;
    // Only the request still shown under the name reports its load.
    schedule_.after(banner_load_seconds, [this, &shown, channel, name = std::string(placement), request] {
        const auto current = shown.find(name);
        if (current == shown.end() || current->second != request) return;
        deliver(channel, loaded_event, "");
    });
}

void SimulatedBannerNetwork::remove_placement(Shown& shown, std::string_view call, std::string_view placement) {
    trace_.emit("ad", {{"network", "banner"}, {"call", call}, {"placement", placement}});
    if (const auto at = shown.find(placement); at != shown.end()) shown.erase(at);
}

void SimulatedBannerNetwork::load_interstitial(std::string_view unit) {
    load(BannerChannel::interstitial, "interstitial.load", unit);
}

void SimulatedBannerNetwork::show_interstitial() {
    show(BannerChannel::interstitial, "interstitial.show", {opened_event, closed_event});
}

void SimulatedBannerNetwork::load_rewarded_video(std::string_view unit) {
    load(BannerChannel::rewarded_video, "rewarded.load", unit);
}

void SimulatedBannerNetwork::show_rewarded_video() {
    show(BannerChannel::rewarded_video, "rewarded.show",
         {opened_event, started_event, completed_event, rewarded_event, closed_event});
}

SimulatedBannerNetwork::FullScreenAd& SimulatedBannerNetwork::full_screen(BannerChannel channel) noexcept {
    return channel == BannerChannel::interstitial ? interstitial_ : rewarded_video_;
}

void SimulatedBannerNetwork::load(BannerChannel channel, std::string_view call, std::string_view unit) {
    trace_.emit("ad", {{"network", "banner"}, {"call", call}, {"unit", unit}});
    FullScreenAd& ad = full_screen(channel);
    if (ad.loading) return;
    ad.loading = true;
    schedule_.after(ad.load_seconds, [this, channel] {
        FullScreenAd& loaded = full_screen(channel);
        loaded.loading = false;
        if (!loaded.fills) {
            deliver(channel, failed_to_load_event, no_fill_message);
            return;
        }
        loaded.ready = true;
        deliver(channel, loaded_event, "");
    });
}

void SimulatedBannerNetwork::show(BannerChannel channel, std::string_view call,
                                  std::initializer_list<std::string_view> events) {
    FullScreenAd& ad = full_screen(channel);
    trace_.emit("ad", {{"network", "banner"}, {"call", call}, {"shown", ad.ready}});
    if (!ad.ready) return;
    ad.ready = false;
    for (const std::string_view event : events)
        schedule_.after(0.0, [this, channel, event] {
            deliver(channel, event, event == rewarded_event ? reward_message : std::string_view());
        });
}

void SimulatedBannerNetwork::deliver(BannerChannel channel, std::string_view event_name, std::string_view message) {
    trace_.emit("ad.event",
                {{"network", "banner"}, {"channel", to_string(channel)}, {"name", event_name}, {"message", message}});
    // A copy: the handler may register another one for its channel.
    const BannerEventHandler handler = handlers_[static_cast<std::size_t>(channel)];
    if (!handler) return;
    const std::string name(event_name);
    const std::string text(message);
    delivery_.run([&] { handler(name, text); });
}

}  // namespace engine
