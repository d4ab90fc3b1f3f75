/*
 * Shows the facade's 312 by 290 native banner on enable; disabling removes the native banner
 * whichever component showed it.
 */
#include "ads/ShowNativeAdvanceLeftBottom.h"

#include "ads/GoogleAdMobController.h"
#include "engine/runtime/Runtime.h"

void ShowNativeAdvanceLeftBottom::on_enable() { GoogleAdMobController::Instance(runtime())->ShowNativeAdvanceRect(); }

void ShowNativeAdvanceLeftBottom::on_disable() { GoogleAdMobController::Instance(runtime())->HidenativeAdvance(); }
