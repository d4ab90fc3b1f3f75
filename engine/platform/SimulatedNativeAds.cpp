/*
 * Answers initialisation and ad loads from preset content, recording each call and each outcome in
 * the trace. A call on the main thread files the game's callable or loader under a fresh number
 * and hands the SDK thread only that number and copies of plain data. The SDK side then builds the
 * ad, and a delivery back on the main thread uses the number to take the entry out and call the
 * handler. Whether a load succeeds is settled when it is asked for, so changing the served content
 * or the failure message leaves loads in flight as they were.
 */
#include "engine/platform/SimulatedNativeAds.h"

#include <utility>

#include "engine/platform/SimulatedNativeAd.h"
#include "engine/platform/SimulatedNativeAdLoader.h"
#include "engine/trace/Trace.h"

namespace engine {

NativeAdContent SimulatedNativeAds::sample_ad() {
    return NativeAdContent{"Sample Native Ad", "Install",         "Simulated Advertiser",
                           "NativeAdIcon",     "NativeAdChoices", {"NativeAdImage"}};
}

SimulatedNativeAds::SimulatedNativeAds(const Trace& trace, AdSchedule& schedule)
    : trace_(trace), content_(sample_ad()), sdk_(schedule) {}

void SimulatedNativeAds::initialize(Callable<void()> on_complete) {
    trace_.emit("ad", {{"network", "native"}, {"call", "init"}});
    // Initialisations and loads draw on one counter: after a first initialize takes 1, the next
    // load takes 2.
    const std::uint64_t request = next_request_++;
    initializations_.emplace(request, std::move(on_complete));
    sdk_.after(0.0, [this, request] {
        return AdEventDelivery([this, request] {
            trace_.emit("ad.event", {{"network", "native"}, {"name", "initialized"}});
            // Extracting removes the entry before the handler runs, so each number can be
            // delivered only once. An empty callable is skipped, but the event is still traced.
            const Callable<void()> on_complete = std::move(initializations_.extract(request).mapped());
            if (on_complete) on_complete();
        });
    });
}

std::shared_ptr<NativeAdLoader> SimulatedNativeAds::make_loader(std::string_view unit, NativeAdFormat format) {
    return std::make_shared<SimulatedNativeAdLoader>(*this, std::string(unit), format);
}

void SimulatedNativeAds::serve(NativeAdContent content) {
    content_ = std::move(content);
    // A set failure takes precedence over content in load(), so it must be cleared for the new
    // content to be served.
    failure_.reset();
}

void SimulatedNativeAds::fail_loads(std::string message) { failure_ = std::move(message); }

void SimulatedNativeAds::load(const std::shared_ptr<SimulatedNativeAdLoader>& loader, const NativeAdRequest&) {
    trace_.emit("ad", {{"network", "native"},
                       {"call", "native.load"},
                       {"unit", loader->unit()},
                       {"format", to_string(loader->format())}});
    const std::uint64_t request = next_request_++;
    // Holds the loader until delivery, even if the game drops its own reference meanwhile.
    loads_.emplace(request, loader);
    if (failure_) {
        sdk_.after(load_seconds, [this, request, unit = loader->unit(), message = *failure_] {
            return AdEventDelivery([this, request, unit, message] {
                trace_.emit("ad.event",
                            {{"network", "native"}, {"name", "failed"}, {"unit", unit}, {"message", message}});
                const std::shared_ptr<SimulatedNativeAdLoader> asked = std::move(loads_.extract(request).mapped());
                const NativeAdFailedHandler handler = asked->failed_handler();
                if (handler) handler(message);
            });
        });
        return;
    }
    // Captures a copy of the content because content_ belongs to the main thread, while this work,
    // including the texture lookups, runs on the SDK's.
    sdk_.request(load_seconds, [this, request, unit = loader->unit(), content = content_] {
        SimulatedNativeAd::Content parts{content.headline,      content.call_to_action,      content.advertiser,
                                         texture(content.icon), texture(content.ad_choices), {}};
        for (const std::string& image : content.images) parts.images.push_back(texture(image));
        // Mutable so that the parts can be moved into the ad; the arrival therefore can run only
        // once.
        return SdkArrival([this, request, unit, parts = std::move(parts)]() mutable {
            auto ad = std::make_shared<SimulatedNativeAd>(trace_, unit, ++served_, std::move(parts));
            return AdEventDelivery([this, request, unit, ad = std::move(ad)] {
                trace_.emit("ad.event",
                            {{"network", "native"}, {"name", "loaded"}, {"unit", unit}, {"ad", ad->serial()}});
                const std::shared_ptr<SimulatedNativeAdLoader> asked = std::move(loads_.extract(request).mapped());
                // A copy: the handler may give its loader another one.
                const NativeAdLoadedHandler handler = asked->loaded_handler();
                if (handler) handler(ad);
            });
        });
    });
}

const Texture* SimulatedNativeAds::texture(const std::string& name) {
    if (name.empty()) return nullptr;
    // A repeated name yields the same pointer: two ads with the icon "NativeAdIcon" share one
    // Texture.
    return &textures_.try_emplace(name, Texture{name}).first->second;
}

}  // namespace engine
