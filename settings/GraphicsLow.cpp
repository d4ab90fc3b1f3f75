/*
 * Needs an exact match of the quality level, so level 1 already shows offSprite.
 */
#include "settings/GraphicsLow.h"

#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"

void GraphicsLow::bind(engine::Binder<GraphicsLow>& b) { BindIndicator(b); }

bool GraphicsLow::IsCurrent() { return runtime().app().quality_level() == Level; }
