#include "ads/ShowNativeAdvanceLeftBottom.h"

#include "ads/GoogleAdMobController.h"
#include "ads/NativeBannerFacade.h"

void ShowNativeAdvanceLeftBottom::on_enable() {
    if (GoogleAdMobController* facade = native_banner_facade(*this)) facade->ShowNativeAdvanceRect();
}

void ShowNativeAdvanceLeftBottom::on_disable() {
    if (GoogleAdMobController* facade = native_banner_facade(*this)) facade->HidenativeAdvance();
}
