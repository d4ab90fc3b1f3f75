#include "vehicle/gameplay/InterstitialRequest.h"

#include "ads/GoogleAdMobController.h"
#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

void InterstitialRequest::bind(engine::Binder<InterstitialRequest>& b) {
    b.purpose("Asks the ad facade once for an interstitial while ads are wanted (shown if loaded, else loaded for later), then removes itself");
}

void InterstitialRequest::awake() {
    if (runtime().prefs().get_int(keys::AdsRemoved) == 0) {
        // The facade comes from the first scene; a scene started on its own runs without ads.
        if (auto facade = GoogleAdMobController::Instance(runtime()))
            facade->ShowInterstitial();
        else
            log().warning(describe() + ": no ad facade, so no interstitial");
    }
    runtime().destroy(object());
}
