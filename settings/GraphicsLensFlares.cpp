#include "settings/GraphicsLensFlares.h"

#include "core/PrefKeys.h"
#include "engine/core/Runtime.h"

void GraphicsLensFlares::bind(engine::Binder<GraphicsLensFlares>& b) {
    BindIndicator(b);
    b.method("Check", &GraphicsLensFlares::Check);
}

void GraphicsLensFlares::awake() {
    if (!prefs().has_key(keys::LensFlares)) prefs().set_int(keys::LensFlares, 0);
    GraphicsIndicator::awake();
}

void GraphicsLensFlares::Check() { prefs().set_int(keys::LensFlares, prefs().get_int(keys::LensFlares) == 1 ? 0 : 1); }

bool GraphicsLensFlares::IsCurrent() { return prefs().get_int(keys::LensFlares) == 1; }
