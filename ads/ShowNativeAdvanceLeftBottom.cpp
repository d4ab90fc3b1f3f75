/*
 * Ties the bottom-left native banner to its object's enabled state. It is removed under the name
 * that all native banners share, so disabling this marker also removes one that another marker
 * showed.
 */
#include "ads/ShowNativeAdvanceLeftBottom.h"

#include "ads/GoogleAdMobController.h"
#include "ads/NativeBannerFacade.h"
#include "engine/binding/Binder.h"

void ShowNativeAdvanceLeftBottom::bind(engine::Binder<ShowNativeAdvanceLeftBottom>& b) {
    b.purpose("Shows the bottom-left native banner while its object is enabled and removes it when disabled");
}

void ShowNativeAdvanceLeftBottom::on_enable() {
    if (GoogleAdMobController* facade = native_banner_facade(*this)) facade->ShowNativeAdvanceRect();
}

void ShowNativeAdvanceLeftBottom::on_disable() {
    if (GoogleAdMobController* facade = native_banner_facade(*this)) facade->HidenativeAdvance();
}
