/*
 * Finds the ad facade for the native-banner markers and lets them go on without one when it is
 * absent.
 */
#include "ads/NativeBannerFacade.h"

#include "ads/GoogleAdMobController.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

namespace {

struct MissingFacade {
    bool reported = false;
};

}  // namespace

GoogleAdMobController* native_banner_facade(engine::Component& marker) {
    engine::Runtime& runtime = marker.runtime();
    if (GoogleAdMobController* facade = GoogleAdMobController::Instance(runtime).get()) return facade;
    // The flag belongs to the runtime and not to a static variable, so a new run can warn once
    // again.
    MissingFacade& missing = runtime.class_state<MissingFacade>();
    if (!missing.reported) {
        missing.reported = true;
        marker.log().warning(marker.describe() +
                             ": no ad facade in this run (the scene was started on its own), so no native banner "
                             "is shown");
    }
    return nullptr;
}
