#include "vehicle/gameplay/InterstitialRequest.h"

#include "ads/GoogleAdMobController.h"
#include "core/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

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
