#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/NativeAd.h"

namespace engine {

class Trace;

// A native ad served by SimulatedNativeAds. It remembers what the game
// registered with it, for tests to read; its destruction is recorded as
// {"event":"ad","network":"native","call":"native.destroy",…}.
class SimulatedNativeAd final : public NativeAd {
public:
    struct Content {
        std::string headline;
        std::string call_to_action;
        std::string advertiser;
        const Texture* icon = nullptr;
        const Texture* ad_choices = nullptr;
        std::vector<const Texture*> images;
    };

    SimulatedNativeAd(const Trace& trace, std::string unit, std::int64_t serial, Content content)
        : trace_(trace), unit_(std::move(unit)), serial_(serial), content_(std::move(content)) {}

    const Texture* icon_texture() const override { return content_.icon; }
    const Texture* ad_choices_texture() const override { return content_.ad_choices; }
    const std::vector<const Texture*>& image_textures() const override { return content_.images; }
    const std::string& headline() const override { return content_.headline; }
    const std::string& call_to_action() const override { return content_.call_to_action; }
    const std::string& advertiser() const override { return content_.advertiser; }
    void register_image_objects(const std::vector<SceneObject*>& objects) override;
    void register_object(NativeAdPart part, SceneObject& object) override;
    void destroy() override;

    // Counts the ads the network served, from 1.
    std::int64_t serial() const noexcept { return serial_; }
    bool destroyed() const noexcept { return destroyed_; }
    // "image:/Path", "icon:/Path", … in the order registered.
    const std::vector<std::string>& registrations() const noexcept { return registrations_; }

private:
    const Trace& trace_;
    std::string unit_;
    std::int64_t serial_;
    Content content_;
    std::vector<std::string> registrations_;
    bool destroyed_ = false;
};

}  // namespace engine
