/*
 * Compares the engine's quality level with 5 each time the inherited update asks, so a level
 * changed elsewhere shows too.
 */
#include "settings/GraphicsHigh.h"

#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"

void GraphicsHigh::bind(engine::Binder<GraphicsHigh>& b) {
    b.purpose("The high-quality button's picture: lit while the engine's quality level is 5");
    BindIndicator(b);
}

bool GraphicsHigh::IsCurrent() { return runtime().app().quality_level() == Level; }
