/*
 * Loads native ads through the engine's ad service and shows each in UI elements that the scene
 * supplies. Requestnative makes a loader for idNative and gives it two callbacks. A loaded ad goes
 * through HandleOnUnifiedNativeAdLoaded, which posts the work of storing it in adNative and
 * drawing it with DisplayAd; a failure goes through HandleNativeAdFailedToLoad, which posts a
 * message for the headline. awake puts the component into the per-runtime state that Instance
 * reads, and start sends the first request.
 */
#include "ads/AdmobNative.h"

#include <vector>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/NativeAds.h"
#include "engine/runtime/Runtime.h"

// adNative is left out because it is run-time state, set when an ad loads. The UI references are
// marked required, as DisplayAd uses them without a null test.
void AdmobNative::bind(engine::Binder<AdmobNative>& b) {
    b.purpose("Loads a native ad and draws its icon, picture, texts and choices icon into the scene UI");
    b.field("idNative", &AdmobNative::idNative, "the ad unit id the native ad is asked for with").required();
    b.field("adIcon", &AdmobNative::adIcon, "the RawImage that shows the ad's icon").required();
    b.field("BodyImage", &AdmobNative::BodyImage, "the RawImage that shows the ad's first picture").required();
    b.field("adChoices", &AdmobNative::adChoices, "the RawImage that shows the ad-choices icon").required();
    b.field("adHeadline", &AdmobNative::adHeadline, "the Text that shows the headline, or why the ad failed to load")
        .required();
    b.field("adCallToAction", &AdmobNative::adCallToAction, "the Text that shows the call to action").required();
    b.field("adAdvertiser", &AdmobNative::adAdvertiser, "the Text that shows the advertiser").required();
    b.method("Requestnative", &AdmobNative::Requestnative,
             "asks for a native ad; it is drawn at the next frame after it loads");
    b.method("ShowNativeAd", &AdmobNative::ShowNativeAd, "asks for a fresh native ad, as Requestnative");
    b.method("HideNativeAd", &AdmobNative::HideNativeAd, "destroys the shown native ad, as DestroyNative");
    b.method("DestroyNative", &AdmobNative::DestroyNative,
             "destroys the loaded native ad; nothing when none is loaded");
}

engine::Ref<AdmobNative> AdmobNative::Instance(engine::Runtime& runtime) {
    engine::Ref<AdmobNative> instance = runtime.class_state<Statics>().Instance;
    instance.set_label("AdmobNative.Instance");
    return instance;
}

// A later component takes the place of an earlier one here, but the earlier one is not destroyed
// and keeps its own ad.
void AdmobNative::awake() { runtime().class_state<Statics>().Instance = this; }

void AdmobNative::start() {
    runtime().ads().native().initialize([] {});
    Requestnative();
}

// The previous ad stays in adNative and on screen while the new one loads. A failed load replaces
// only the headline.
void AdmobNative::Requestnative() {
    std::shared_ptr<engine::NativeAdLoader> loader =
        runtime().ads().native().make_loader(idNative, engine::NativeAdFormat::unified);
    // The callbacks can run after this component is gone, so they hold a Ref and test it instead
    // of capturing the bare pointer.
    const engine::Ref<AdmobNative> self(this);
    loader->on_loaded([self](std::shared_ptr<engine::NativeAd> ad) {
        if (AdmobNative* native = self.get()) native->HandleOnUnifiedNativeAdLoaded(std::move(ad));
    });
    loader->on_failed([self](const std::string& message) {
        if (AdmobNative* native = self.get()) native->HandleNativeAdFailedToLoad(message);
    });
    loader->load(AdRequestBuild());
}

engine::NativeAdRequest AdmobNative::AdRequestBuild() { return engine::NativeAdRequest{}; }

void AdmobNative::HandleOnUnifiedNativeAdLoaded(std::shared_ptr<engine::NativeAd> ad) {
    // The closure shares ownership of the ad until it runs. The component is tested again there,
    // since it may be destroyed between the event and the posted call.
    runtime().post([self = engine::Ref<AdmobNative>(this), ad = std::move(ad)] {
        AdmobNative* native = self.get();
        if (native == nullptr) return;
        native->adNative = ad;
        native->DisplayAd(native->adNative);
    });
}

void AdmobNative::DisplayAd(const std::shared_ptr<engine::NativeAd>& ad) {
    const engine::Texture* icon = ad->icon_texture();
    const engine::Texture* choices = ad->ad_choices_texture();
    const std::vector<const engine::Texture*>& images = ad->image_textures();
    // Calling front() on an empty vector is undefined. With no pictures, BodyImage keeps its
    // former texture and is not registered with this ad.
    if (!images.empty()) {
        BodyImage->set_texture(images.front());
        ad->register_image_objects({&BodyImage->object()});
    }
    const std::string& headline = ad->headline();
    const std::string& callToAction = ad->call_to_action();
    const std::string& advertiser = ad->advertiser();
    adIcon->set_texture(icon);
    adChoices->set_texture(choices);
    adHeadline->set_text(headline);
    adAdvertiser->set_text(advertiser);
    adCallToAction->set_text(callToAction);
    ad->register_object(engine::NativeAdPart::icon, adIcon->object());
    ad->register_object(engine::NativeAdPart::ad_choices, adChoices->object());
    ad->register_object(engine::NativeAdPart::headline, adHeadline->object());
    ad->register_object(engine::NativeAdPart::call_to_action, adCallToAction->object());
    ad->register_object(engine::NativeAdPart::advertiser, adAdvertiser->object());
}

void AdmobNative::HandleNativeAdFailedToLoad(const std::string& message) {
    // The text is logged first and moved into the closure afterwards. For the message "no fill"
    // the headline reads "Native ad failed to load: no fill" until a later ad sets its own.
    std::string report = "Native ad failed to load: " + message;
    log().info(report);
    runtime().post([self = engine::Ref<AdmobNative>(this), report = std::move(report)] {
        if (AdmobNative* native = self.get()) native->adHeadline->set_text(report);
    });
}

void AdmobNative::ShowNativeAd() { Requestnative(); }

void AdmobNative::HideNativeAd() { DestroyNative(); }

void AdmobNative::DestroyNative() {
    if (adNative) adNative->destroy();
}
