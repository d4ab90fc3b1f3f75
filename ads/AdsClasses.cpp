/*
 * Hands the four ad component classes to the class registry; a new ad component needs its own line
 * here.
 */
#include "ads/AdsClasses.h"

#include "ads/AdmobNative.h"
#include "ads/GoogleAdMobController.h"
#include "ads/ShowNativeAdvance.h"
#include "ads/ShowNativeAdvanceLeftBottom.h"
#include "engine/binding/ClassRegistry.h"

void register_ads_classes(engine::ClassRegistry& registry) {
    registry.add<GoogleAdMobController>();
    registry.add<AdmobNative>();
    registry.add<ShowNativeAdvance>();
    registry.add<ShowNativeAdvanceLeftBottom>();
}
