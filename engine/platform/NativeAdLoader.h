#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Callable.h"
#include "engine/core/EnumNames.h"

namespace engine {

class NativeAd;

// The kind of native ad a loader asks for.
enum class NativeAdFormat { unified };

constexpr std::array<std::string_view, 1> enum_names(NativeAdFormat) { return {"unified"}; }

// What a load asks for beyond its ad unit. The game's requests are plain:
// no test devices, keywords or targeting.
struct NativeAdRequest {};

using NativeAdLoadedHandler = Callable<void(std::shared_ptr<NativeAd> ad)>;
using NativeAdFailedHandler = Callable<void(const std::string& message)>;

// Loads native ads of one ad unit. Each load ends in one call of the loaded
// or the failed handler, on the main thread at the start of a frame.
class NativeAdLoader {
public:
    virtual ~NativeAdLoader() = default;

    virtual void on_loaded(NativeAdLoadedHandler handler) = 0;
    virtual void on_failed(NativeAdFailedHandler handler) = 0;
    virtual void load(const NativeAdRequest& request) = 0;
};

}  // namespace engine
