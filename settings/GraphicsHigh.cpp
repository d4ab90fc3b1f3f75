/*
 * Compares the application's quality level with Level afresh on each call, caching nothing.
 */
#include "settings/GraphicsHigh.h"

#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"

void GraphicsHigh::bind(engine::Binder<GraphicsHigh>& b) { BindIndicator(b); }

bool GraphicsHigh::IsCurrent() { return runtime().app().quality_level() == Level; }
