/*
 * Turns text settings into the state of three simulated ad networks and hands those networks out
 * to their users. One object holds the networks together with the schedule passed to each of them,
 * so their responses share one clock and one queue. A setting is split into name and value,
 * matched by name and passed to the network concerned. The result is empty when the setting was
 * applied and a message when it was refused. Values are parsed before anything is changed, so a
 * refused setting leaves the networks as they were.
 */
#include "engine/platform/AdNetworks.h"

#include <charconv>
#include <cmath>

#include "engine/platform/AdSchedule.h"
#include "engine/platform/SdkThread.h"
#include "engine/platform/SimulatedBannerNetwork.h"
#include "engine/platform/SimulatedNativeAds.h"
#include "engine/platform/SimulatedVideoNetwork.h"

namespace engine {
namespace {

// The whole text has to be a number: "1.5" gives 1.5, while "1.5s" stops short of the end and an
// empty text is an error. from_chars also reads "inf" and "nan", which the isfinite test turns
// away.
std::optional<double> parse_seconds(std::string_view text) {
    double seconds = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(seconds) || seconds < 0.0)
        return std::nullopt;
    return seconds;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::optional<std::string> configure_full_screen(SimulatedBannerNetwork& network, BannerChannel channel,
                                                 std::string_view name, std::string_view value) {
    // Starting from the channel's current state lets a setting change just its own part: load:3
    // keeps the readiness set before it, and a later no-fill keeps the three seconds.
    SimulatedBannerNetwork::FullScreenAd ad = network.full_screen_ad(channel);
    constexpr std::string_view load_prefix = "load:";
    if (value == "ready") {
        ad.ready = true;
        ad.fills = true;
    } else if (value == "not-ready") {
        ad.ready = false;
        ad.fills = true;
    } else if (value == "no-fill") {
        ad.ready = false;
        ad.fills = false;
    } else if (value.starts_with(load_prefix)) {
        const auto seconds = parse_seconds(value.substr(load_prefix.size()));
        if (!seconds)
            return std::string(name) + " expects load:SECONDS with a number of seconds of 0 or more, got " +
                   quoted(value);
        ad.load_seconds = *seconds;
    } else {
        return std::string(name) + " expects ready, not-ready, no-fill or load:SECONDS, got " + quoted(value);
    }
    network.set_full_screen_ad(channel, ad);
    return std::nullopt;
}

// False for a value that names no outcome; an empty `outcome` is "not ready".
bool parse_video_outcome(std::string_view value, std::optional<VideoShowResult>& outcome) {
    if (value == "ready" || value == "finished")
        outcome = VideoShowResult::finished;
    else if (value == "skipped")
        outcome = VideoShowResult::skipped;
    else if (value == "failed")
        outcome = VideoShowResult::failed;
    else if (value == "not-ready")
        outcome.reset();
    else
        return false;
    return true;
}

}  // namespace

// The constructor hands the schedule to each network, so it has to be built first; the order of
// the members decides that, not the order of the initializer list.
struct AdNetworks::Simulation {
    Simulation(const Trace& trace, const Log& log, const Time& time, MainThreadQueue& main_thread)
        : schedule(time, log, main_thread),
          banner(trace, schedule),
          video(trace, log, schedule),
          native(trace, schedule) {}

    // The schedule outlives the networks, whose threads are joined first.
    AdSchedule schedule;
    SimulatedBannerNetwork banner;
    SimulatedVideoNetwork video;
    SimulatedNativeAds native;
    // What set_sdk_thread last applied to all three networks, kept so that sdk_thread() can answer
    // without asking any of them.
    AdThread thread = AdThread::main;
};

AdNetworks::AdNetworks(const Trace& trace, const Log& log, const Time& time, MainThreadQueue& main_thread)
    : simulation_(make_owned<Simulation>(trace, log, time, main_thread)) {}

// Defined here because the header only declares Simulation, and destroying it needs the complete
// type.
AdNetworks::~AdNetworks() = default;

BannerNetwork& AdNetworks::banner() noexcept { return simulation_->banner; }
VideoNetwork& AdNetworks::video() noexcept { return simulation_->video; }
NativeAds& AdNetworks::native() noexcept { return simulation_->native; }
// The same object banner() returns, under its concrete type: what a test sets here acts on the
// network the game reaches through the interface.
SimulatedBannerNetwork& AdNetworks::simulated_banner() noexcept { return simulation_->banner; }
SimulatedNativeAds& AdNetworks::simulated_native() noexcept { return simulation_->native; }
AdThread AdNetworks::sdk_thread() const noexcept { return simulation_->thread; }

// The networks switch together. Switching one through its own sdk() would leave sdk_thread()
// giving an answer that no longer holds for it.
void AdNetworks::set_sdk_thread(AdThread thread) {
    simulation_->thread = thread;
    simulation_->banner.sdk().set_thread(thread);
    simulation_->video.sdk().set_thread(thread);
    simulation_->native.sdk().set_thread(thread);
}

std::optional<std::string> AdNetworks::configure(std::string_view setting) {
    const auto equals = setting.find('=');
    // "native" and "=x" are refused here, while "native=" passes and its empty value is refused by
    // the branch for that name. Splitting at the first sign keeps later ones in the value:
    // "native=failed:a=b" fails loads with the message "a=b".
    if (equals == std::string_view::npos || equals == 0) return "an ad setting is NAME=VALUE, got " + quoted(setting);
    const std::string_view name = setting.substr(0, equals);
    const std::string_view value = setting.substr(equals + 1);

    if (name == "ads.thread") {
        if (value == "main")
            set_sdk_thread(AdThread::main);
        else if (value == "worker")
            set_sdk_thread(AdThread::worker);
        else
            return "ads.thread expects main or worker, got " + quoted(value);
        return std::nullopt;
    }
    if (name == "banner.interstitial")
        return configure_full_screen(simulation_->banner, BannerChannel::interstitial, name, value);
    if (name == "banner.rewarded")
        return configure_full_screen(simulation_->banner, BannerChannel::rewarded_video, name, value);
    if (name == "native") {
        constexpr std::string_view failed_prefix = "failed:";
        if (value == "loaded") {
            simulation_->native.serve(SimulatedNativeAds::sample_ad());
        } else if (value == "loaded:no-images") {
            NativeAdContent content = SimulatedNativeAds::sample_ad();
            content.images.clear();
            simulation_->native.serve(std::move(content));
        } else if (value.starts_with(failed_prefix)) {
            simulation_->native.fail_loads(std::string(value.substr(failed_prefix.size())));
        } else {
            return "native expects loaded, loaded:no-images or failed:MESSAGE, got " + quoted(value);
        }
        return std::nullopt;
    }
    constexpr std::string_view video_prefix = "video.";
    // The length test sends a bare "video." on to the unknown-setting message instead of looking
    // up an empty placement; "video.default" looks up "default".
    if (name.starts_with(video_prefix) && name.size() > video_prefix.size()) {
        const std::string_view placement = name.substr(video_prefix.size());
        if (!SimulatedVideoNetwork::is_placement(placement))
            return std::string(name) + ": unknown placement " + quoted(placement) +
                   " (known: " + SimulatedVideoNetwork::placement_list() + ")";
        // Empty is a valid outcome here, so it cannot also signal a bad value; the returned bool
        // does that.
        std::optional<VideoShowResult> outcome;
        if (!parse_video_outcome(value, outcome))
            return std::string(name) + " expects ready, finished, skipped, failed or not-ready, got " + quoted(value);
        simulation_->video.set_outcome(placement, outcome);
        return std::nullopt;
    }
    return "unknown ad setting " + quoted(name) +
           " (known: video.PLACEMENT, banner.interstitial, banner.rewarded, native, ads.thread)";
}

}  // namespace engine
