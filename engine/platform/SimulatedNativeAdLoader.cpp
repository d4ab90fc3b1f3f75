/*
 * Passes loads on with shared ownership, so the loader must be held by a shared_ptr.
 */
#include "engine/platform/SimulatedNativeAdLoader.h"

#include "engine/platform/SimulatedNativeAds.h"

namespace engine {

void SimulatedNativeAdLoader::load(const NativeAdRequest& request) { network_.load(shared_from_this(), request); }

}  // namespace engine
