#include "ads/ShowNativeAdvance.h"

#include "ads/GoogleAdMobController.h"
#include "ads/NativeBannerFacade.h"

void ShowNativeAdvance::on_enable() {
    if (GoogleAdMobController* facade = native_banner_facade(*this)) facade->ShowNativeAdvanceAtLoading();
}

void ShowNativeAdvance::on_disable() {
    if (GoogleAdMobController* facade = native_banner_facade(*this)) facade->HidenativeAdvance();
}
