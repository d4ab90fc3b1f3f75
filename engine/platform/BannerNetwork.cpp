/*
 * Turns ad positions and banner channels into text, with the same spellings as the enum_names
 * lists in the header, so a renamed or added value has to change in both places.
 */
#include "engine/platform/BannerNetwork.h"

namespace engine {

std::string_view to_string(AdPosition position) noexcept {
    switch (position) {
        case AdPosition::top_left:
            return "top_left";
        case AdPosition::top_center:
            return "top_center";
        case AdPosition::top_right:
            return "top_right";
        case AdPosition::middle_left:
            return "middle_left";
        case AdPosition::middle_center:
            return "middle_center";
        case AdPosition::middle_right:
            return "middle_right";
        case AdPosition::bottom_left:
            return "bottom_left";
        case AdPosition::bottom_center:
            return "bottom_center";
        case AdPosition::bottom_right:
            return "bottom_right";
    }
    // Reached only by a value outside the enumerators, such as a cast integer; with no default
    // case, compilers can warn of an enumerator left out above.
    return "middle_center";
}

std::string_view to_string(BannerChannel channel) noexcept {
    switch (channel) {
        case BannerChannel::banner:
            return "banner";
        case BannerChannel::interstitial:
            return "interstitial";
        case BannerChannel::rewarded_video:
            return "rewarded_video";
        case BannerChannel::native_banner:
            return "native_banner";
    }
    // Again only for a value that is no enumerator.
    return "banner";
}

}  // namespace engine
