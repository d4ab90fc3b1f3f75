#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/NativeAd.h"
#include "engine/platform/NativeAdLoader.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace engine {
class Runtime;
template <class T>
class Binder;
}  // namespace engine

// Loads one native ad and draws its parts into the scene's own UI elements:
// once at start and again for every ShowNativeAd. The handlers leave the
// drawing to the start of the next frame with Runtime::post.
class AdmobNative : public engine::Component {
    ENGINE_COMPONENT(AdmobNative, engine::Component)
public:
    static void bind(engine::Binder<AdmobNative>& b);

    // The most recently created one; empty when there is none.
    static engine::Ref<AdmobNative> Instance(engine::Runtime& runtime);

    std::string idNative;
    std::shared_ptr<engine::NativeAd> adNative;
    engine::Ref<engine::RawImage> adIcon;
    engine::Ref<engine::RawImage> BodyImage;
    engine::Ref<engine::RawImage> adChoices;
    engine::Ref<engine::Text> adHeadline;
    engine::Ref<engine::Text> adCallToAction;
    engine::Ref<engine::Text> adAdvertiser;

    void Requestnative();
    engine::NativeAdRequest AdRequestBuild();
    void HandleOnUnifiedNativeAdLoaded(std::shared_ptr<engine::NativeAd> ad);
    void DisplayAd(const std::shared_ptr<engine::NativeAd>& ad);
    void HandleNativeAdFailedToLoad(const std::string& message);
    void ShowNativeAd();
    // With no ad loaded yet there is nothing to destroy.
    void HideNativeAd();
    void DestroyNative();

    void awake() override;
    void start() override;

private:
    struct Statics {
        engine::Ref<AdmobNative> Instance;
    };
};
