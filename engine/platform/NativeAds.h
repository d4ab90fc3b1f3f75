#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Callable.h"
#include "engine/platform/NativeAdLoader.h"

namespace engine {

// The native-ads network: ads that the game draws itself.
class NativeAds {
public:
    virtual ~NativeAds() = default;

    // `on_complete` is called on the main thread at the start of a frame.
    virtual void initialize(Callable<void()> on_complete) = 0;
    virtual std::shared_ptr<NativeAdLoader> make_loader(std::string_view unit, NativeAdFormat format) = 0;
};

}  // namespace engine
