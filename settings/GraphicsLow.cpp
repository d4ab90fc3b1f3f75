/*
 * Reads the engine's level whenever the inherited update asks, so there is no copy here to keep in
 * step.
 */
#include "settings/GraphicsLow.h"

#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"

void GraphicsLow::bind(engine::Binder<GraphicsLow>& b) {
    b.purpose("The low-quality button's picture: lit while the engine's quality level is 0");
    BindIndicator(b);
}

bool GraphicsLow::IsCurrent() { return runtime().app().quality_level() == Level; }
