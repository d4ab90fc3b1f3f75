/*
 * Ties the middle native banner to its object's enabled state: both callbacks look up the facade
 * afresh and do nothing without one, so a scene started alone still works.
 */
#include "ads/ShowNativeAdvance.h"

#include "ads/GoogleAdMobController.h"
#include "ads/NativeBannerFacade.h"
#include "engine/binding/Binder.h"

void ShowNativeAdvance::bind(engine::Binder<ShowNativeAdvance>& b) {
    b.purpose("Shows the middle-of-screen native banner while its object is enabled and removes it when disabled");
}

void ShowNativeAdvance::on_enable() {
    if (GoogleAdMobController* facade = native_banner_facade(*this)) facade->ShowNativeAdvanceAtLoading();
}

void ShowNativeAdvance::on_disable() {
    if (GoogleAdMobController* facade = native_banner_facade(*this)) facade->HidenativeAdvance();
}
