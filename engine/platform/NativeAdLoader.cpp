/*
 * Names the ad format; the argument is ignored, as only one exists.
 */
#include "engine/platform/NativeAdLoader.h"

namespace engine {

std::string_view to_string(NativeAdFormat) noexcept { return "unified"; }

}  // namespace engine
