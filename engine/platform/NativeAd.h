#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumNames.h"

namespace engine {

class SceneObject;
struct Texture;

// The parts of a native ad that the game draws in its own UI elements.
enum class NativeAdPart { icon, ad_choices, headline, call_to_action, advertiser };

constexpr std::array<std::string_view, 5> enum_names(NativeAdPart) {
    return {"icon", "ad_choices", "headline", "call_to_action", "advertiser"};
}

// One loaded native ad: its pictures and texts, and the objects that show
// them, which the network needs to know to count views and taps.
class NativeAd {
public:
    virtual ~NativeAd() = default;

    // Pictures may be missing: nullptr, or an empty list of images.
    virtual const Texture* icon_texture() const = 0;
    virtual const Texture* ad_choices_texture() const = 0;
    virtual const std::vector<const Texture*>& image_textures() const = 0;
    virtual const std::string& headline() const = 0;
    virtual const std::string& call_to_action() const = 0;
    virtual const std::string& advertiser() const = 0;

    virtual void register_image_objects(const std::vector<SceneObject*>& objects) = 0;
    virtual void register_object(NativeAdPart part, SceneObject& object) = 0;

    // Releases the ad in the network; the game may keep the handle.
    virtual void destroy() = 0;
};

}  // namespace engine
