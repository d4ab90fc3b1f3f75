#include "ads/ShowNativeAdvanceLeftBottom.h"

#include "ads/GoogleAdMobController.h"
#include "engine/binding/Binder.h"
#include "engine/core/Runtime.h"

void ShowNativeAdvanceLeftBottom::bind(engine::Binder<ShowNativeAdvanceLeftBottom>&) {}

void ShowNativeAdvanceLeftBottom::on_enable() { GoogleAdMobController::Instance(runtime())->ShowNativeAdvanceRect(); }

void ShowNativeAdvanceLeftBottom::on_disable() { GoogleAdMobController::Instance(runtime())->HidenativeAdvance(); }
