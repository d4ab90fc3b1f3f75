#include "engine/platform/SimulatedNativeAds.h"

#include "engine/platform/AdSchedule.h"
#include "engine/platform/SimulatedNativeAd.h"
#include "engine/platform/SimulatedNativeAdLoader.h"
#include "engine/trace/Trace.h"

namespace engine {

NativeAdContent SimulatedNativeAds::sample_ad() {
    return NativeAdContent{"Sample Native Ad", "Install",         "Simulated Advertiser",
                           "NativeAdIcon",     "NativeAdChoices", {"NativeAdImage"}};
}

SimulatedNativeAds::SimulatedNativeAds(const Trace& trace, AdSchedule& schedule)
    : trace_(trace), schedule_(schedule), content_(sample_ad()) {}

void SimulatedNativeAds::initialize(std::function<void()> on_complete) {
    trace_.emit("ad", {{"network", "native"}, {"call", "init"}});
    schedule_.after(0.0, [this, on_complete = std::move(on_complete)] {
        trace_.emit("ad.event", {{"network", "native"}, {"name", "initialized"}});
        if (on_complete) delivery_.run(on_complete);
    });
}

std::shared_ptr<NativeAdLoader> SimulatedNativeAds::make_loader(std::string_view unit, NativeAdFormat format) {
    return std::make_shared<SimulatedNativeAdLoader>(*this, std::string(unit), format);
}

void SimulatedNativeAds::serve(NativeAdContent content) {
    content_ = std::move(content);
    failure_.reset();
}

void SimulatedNativeAds::fail_loads(std::string message) { failure_ = std::move(message); }

void SimulatedNativeAds::load(const std::shared_ptr<SimulatedNativeAdLoader>& loader, const NativeAdRequest&) {
    trace_.emit("ad", {{"network", "native"},
                       {"call", "native.load"},
                       {"unit", loader->unit()},
                       {"format", to_string(loader->format())}});
    if (failure_) {
        schedule_.after(load_seconds, [this, loader, message = *failure_] {
            trace_.emit("ad.event",
                        {{"network", "native"}, {"name", "failed"}, {"unit", loader->unit()}, {"message", message}});
            const NativeAdFailedHandler handler = loader->failed_handler();
            if (handler) delivery_.run([&] { handler(message); });
        });
        return;
    }
    schedule_.after(load_seconds, [this, loader, content = content_] {
        SimulatedNativeAd::Content parts{content.headline,      content.call_to_action,      content.advertiser,
                                         texture(content.icon), texture(content.ad_choices), {}};
        for (const std::string& image : content.images) parts.images.push_back(texture(image));
        auto ad = std::make_shared<SimulatedNativeAd>(trace_, loader->unit(), ++served_, std::move(parts));
        trace_.emit("ad.event",
                    {{"network", "native"}, {"name", "loaded"}, {"unit", loader->unit()}, {"ad", ad->serial()}});
        const NativeAdLoadedHandler handler = loader->loaded_handler();
        if (handler) delivery_.run([&] { handler(ad); });
    });
}

const Texture* SimulatedNativeAds::texture(const std::string& name) {
    if (name.empty()) return nullptr;
    return &textures_.try_emplace(name, Texture{name}).first->second;
}

}  // namespace engine
