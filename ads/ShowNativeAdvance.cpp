#include "ads/ShowNativeAdvance.h"

#include "ads/GoogleAdMobController.h"
#include "engine/binding/Binder.h"
#include "engine/core/Runtime.h"

void ShowNativeAdvance::bind(engine::Binder<ShowNativeAdvance>&) {}

void ShowNativeAdvance::on_enable() { GoogleAdMobController::Instance(runtime())->ShowNativeAdvanceAtLoading(); }

void ShowNativeAdvance::on_disable() { GoogleAdMobController::Instance(runtime())->HidenativeAdvance(); }
