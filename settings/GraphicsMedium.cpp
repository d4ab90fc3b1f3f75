/*
 * Matches a single quality level, so the neighbouring levels 2 and 4 show offSprite.
 */
#include "settings/GraphicsMedium.h"

#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"

void GraphicsMedium::bind(engine::Binder<GraphicsMedium>& b) { BindIndicator(b); }

bool GraphicsMedium::IsCurrent() { return runtime().app().quality_level() == Level; }
