/*
 * Asks the facade for its middle native banner on enable and removes it on disable; a facade must
 * already exist.
 */
#include "ads/ShowNativeAdvance.h"

#include "ads/GoogleAdMobController.h"
#include "engine/runtime/Runtime.h"

void ShowNativeAdvance::on_enable() { GoogleAdMobController::Instance(runtime())->ShowNativeAdvanceAtLoading(); }

void ShowNativeAdvance::on_disable() { GoogleAdMobController::Instance(runtime())->HidenativeAdvance(); }
