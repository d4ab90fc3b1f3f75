/*
 * Turns a native ad part into the text that enum_names lists for it in the header, and a value
 * outside the enum into "icon".
 */
#include "engine/platform/NativeAd.h"

namespace engine {

std::string_view to_string(NativeAdPart part) noexcept {
    switch (part) {
        case NativeAdPart::icon:
            return "icon";
        case NativeAdPart::ad_choices:
            return "ad_choices";
        case NativeAdPart::headline:
            return "headline";
        case NativeAdPart::call_to_action:
            return "call_to_action";
        case NativeAdPart::advertiser:
            return "advertiser";
    }
    return "icon";
}

}  // namespace engine
