/*
 * Lights its picture on an exact 3 only; at 2 or 4, for example, the inherited update shows
 * offSprite.
 */
#include "settings/GraphicsMedium.h"

#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"

void GraphicsMedium::bind(engine::Binder<GraphicsMedium>& b) {
    b.purpose("The medium-quality button's picture: lit while the engine's quality level is 3");
    BindIndicator(b);
}

bool GraphicsMedium::IsCurrent() { return runtime().app().quality_level() == Level; }
