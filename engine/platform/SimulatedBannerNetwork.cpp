/*
 * Records each banner-network call in the trace and plays back the events a real network would
 * send, through the SDK thread. Banners and native banners share one path, which numbers each show
 * so that a load arriving late can be matched against what is still on screen. Interstitials and
 * rewarded videos share another, where a load sets a ready flag and a show consumes it. Both paths
 * end in event(), whose delivery writes the trace and then calls the channel's handler. The mutex
 * guards the placement maps and the full-screen state, which arrivals also touch.
 */
#include "engine/platform/SimulatedBannerNetwork.h"

#include <utility>

#include "engine/trace/Trace.h"

namespace engine {

// Handlers are looked up at delivery, so a replacement also receives events already under way, and
// an empty handler silences the channel while its events are still traced.
void SimulatedBannerNetwork::set_handler(BannerChannel channel, BannerEventHandler handler) {
    handlers_[static_cast<std::size_t>(channel)] = std::move(handler);
}

void SimulatedBannerNetwork::init(std::string_view app_id, const BannerNetworkProperties& properties) {
    initialized_ = true;
    trace_.emit("ad", {{"network", "banner"}, {"call", "init"}, {"app", app_id}, {"testing", properties.testing}});
}

void SimulatedBannerNetwork::show_banner(std::string_view unit, BannerSize size, AdPosition position, int margin,
                                         std::string_view placement) {
    // A smart size has no fixed dimensions, so its record carries "smart" in place of a width and
    // height.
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

// Showing "top" twice within a second stores request 1, then 2. The first arrival finds 2 under
// the name and delivers nothing; the second matches and reports the load.
void SimulatedBannerNetwork::show_placement(Shown& shown, BannerChannel channel, std::string_view placement) {
    // Both placement maps draw on this counter, so a number is not reused when a name is removed
    // and shown again.
    const std::uint64_t request = next_request_++;
    {
        const std::lock_guard lock(mutex_);
        // try_emplace leaves an existing entry as it was, so a repeated show has to overwrite the
        // number itself.
        auto [at, inserted] = shown.try_emplace(std::string(placement), request);
        if (!inserted) at->second = request;
    }
    // Only the request still shown under the name reports its load.
    sdk_.after(banner_load_seconds, [this, &shown, channel, name = std::string(placement), request] {
        // The game may be showing or removing placements while this load arrives. The name was
        // copied into the closure because the caller's view may be gone by then.
        const std::lock_guard lock(mutex_);
        const auto current = shown.find(name);
        if (current == shown.end() || current->second != request) return AdEventDelivery();
        return event(channel, loaded_event, "");
    });
}

void SimulatedBannerNetwork::remove_placement(Shown& shown, std::string_view call, std::string_view placement) {
    trace_.emit("ad", {{"network", "banner"}, {"call", call}, {"placement", placement}});
    const std::lock_guard lock(mutex_);
    // Erasing the entry also cancels a pending load report, since the arrival no longer finds its
    // number. Removing a name that is not shown leaves only the trace record.
    if (const auto at = shown.find(placement); at != shown.end()) shown.erase(at);
}

bool SimulatedBannerNetwork::is_interstitial_ready() const {
    const std::lock_guard lock(mutex_);
    return interstitial_.ad.ready;
}

void SimulatedBannerNetwork::load_interstitial(std::string_view unit) {
    load(BannerChannel::interstitial, "interstitial.load", unit);
}

void SimulatedBannerNetwork::show_interstitial() {
    show(BannerChannel::interstitial, "interstitial.show", {opened_event, closed_event});
}

bool SimulatedBannerNetwork::is_rewarded_video_ready() const {
    const std::lock_guard lock(mutex_);
    return rewarded_video_.ad.ready;
}

void SimulatedBannerNetwork::load_rewarded_video(std::string_view unit) {
    load(BannerChannel::rewarded_video, "rewarded.load", unit);
}

void SimulatedBannerNetwork::show_rewarded_video() {
    show(BannerChannel::rewarded_video, "rewarded.show",
         {opened_event, started_event, completed_event, rewarded_event, closed_event});
}

// Returns a copy, so the caller reads a consistent snapshot after the lock is released.
SimulatedBannerNetwork::FullScreenAd SimulatedBannerNetwork::full_screen_ad(BannerChannel channel) const {
    const std::lock_guard lock(mutex_);
    return full_screen(channel).ad;
}

// Replaces the ready flag together with the settings but leaves the loading flag alone. A load in
// flight keeps the outcome it started with and, if it fills, sets ready again.
void SimulatedBannerNetwork::set_full_screen_ad(BannerChannel channel, const FullScreenAd& ad) {
    const std::lock_guard lock(mutex_);
    full_screen(channel).ad = ad;
}

// Callers must hold the mutex while they use the returned reference. Any channel other than
// interstitial yields the rewarded video's state.
SimulatedBannerNetwork::FullScreen& SimulatedBannerNetwork::full_screen(BannerChannel channel) noexcept {
    return channel == BannerChannel::interstitial ? interstitial_ : rewarded_video_;
}

const SimulatedBannerNetwork::FullScreen& SimulatedBannerNetwork::full_screen(BannerChannel channel) const noexcept {
    return channel == BannerChannel::interstitial ? interstitial_ : rewarded_video_;
}

// A load asked for while another is in flight is traced and then dropped, so the pending one still
// produces exactly one event.
void SimulatedBannerNetwork::load(BannerChannel channel, std::string_view call, std::string_view unit) {
    trace_.emit("ad", {{"network", "banner"}, {"call", call}, {"unit", unit}});
    FullScreenAd asked;
    {
        const std::lock_guard lock(mutex_);
        FullScreen& ad = full_screen(channel);
        if (ad.loading) return;
        ad.loading = true;
        // Delay and outcome are copied here, so later changes to the settings affect only later
        // loads.
        asked = ad.ad;
    }
    sdk_.request(asked.load_seconds, [this, channel, fills = asked.fills] {
        AdEventDelivery heard =
            fills ? event(channel, loaded_event, "") : event(channel, failed_to_load_event, no_fill_message);
        return SdkArrival([this, channel, fills, heard = std::move(heard)]() mutable {
            // The state changes on arrival, before the event is delivered, so a handler told of a
            // load can show the ad at once. A load without fill clears the loading flag but leaves
            // ready as it was.
            const std::lock_guard lock(mutex_);
            FullScreen& ad = full_screen(channel);
            ad.loading = false;
            if (fills) ad.ad.ready = true;
            return std::move(heard);
        });
    });
}

void SimulatedBannerNetwork::show(BannerChannel channel, std::string_view call,
                                  std::initializer_list<std::string_view> events) {
    bool shown = false;
    {
        const std::lock_guard lock(mutex_);
        // Reading and clearing the flag under one lock means an ad can be shown only once: a
        // second show without another load is traced with shown false and sends no events.
        shown = std::exchange(full_screen(channel).ad.ready, false);
    }
    trace_.emit("ad", {{"network", "banner"}, {"call", call}, {"shown", shown}});
    if (!shown) return;
    // Events are queued in list order with no delay. Only the reward event carries a message, "1";
    // the others carry an empty one.
    for (const std::string_view name : events)
        sdk_.after(0.0, [heard = event(channel, name, name == rewarded_event ? reward_message : "")]() mutable {
            return std::move(heard);
        });
}

// Builds a delivery without running it. The name and message are copied because the delivery
// outlives the views passed in.
AdEventDelivery SimulatedBannerNetwork::event(BannerChannel channel, std::string_view name, std::string_view message) {
    return [this, channel, name = std::string(name), message = std::string(message)] {
        // Traced before the handler lookup, so an event nobody listens for is still recorded.
        trace_.emit("ad.event",
                    {{"network", "banner"}, {"channel", to_string(channel)}, {"name", name}, {"message", message}});
        // A copy: the handler may register another one for its channel.
        const BannerEventHandler handler = handlers_[static_cast<std::size_t>(channel)];
        if (handler) handler(name, message);
    };
}

}  // namespace engine
