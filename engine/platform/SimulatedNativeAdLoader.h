/*
 * Holds what one native-ad loader was set up with, its unit, format and two handlers, and leaves
 * the loading to the network. The network reads the handlers back when a result is delivered.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/platform/NativeAdLoader.h"

namespace engine {

class SimulatedNativeAds;

// A loader of SimulatedNativeAds; the network serves its loads.
class SimulatedNativeAdLoader final : public NativeAdLoader,
                                      public std::enable_shared_from_this<SimulatedNativeAdLoader> {
public:
    SimulatedNativeAdLoader(SimulatedNativeAds& network, std::string unit, NativeAdFormat format)
        : network_(network), unit_(std::move(unit)), format_(format) {}

    // Replaces the earlier handler, even for a load already under way.
    void on_loaded(NativeAdLoadedHandler handler) override { loaded_ = std::move(handler); }
    void on_failed(NativeAdFailedHandler handler) override { failed_ = std::move(handler); }
    void load(const NativeAdRequest& request) override;

    const std::string& unit() const noexcept { return unit_; }
    NativeAdFormat format() const noexcept { return format_; }
    const NativeAdLoadedHandler& loaded_handler() const noexcept { return loaded_; }
    const NativeAdFailedHandler& failed_handler() const noexcept { return failed_; }

private:
    // The network must outlive its loaders, since load() calls through this reference.
    SimulatedNativeAds& network_;
    std::string unit_;
    NativeAdFormat format_;
    NativeAdLoadedHandler loaded_;
    NativeAdFailedHandler failed_;
};

}  // namespace engine
