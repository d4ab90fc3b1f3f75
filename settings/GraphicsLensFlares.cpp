/*
 * Keeps the switch in the preferences alone: Check only writes it, and the inherited update then
 * finds the new value and changes the picture.
 */
#include "settings/GraphicsLensFlares.h"

#include "core/PrefKeys.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

void GraphicsLensFlares::bind(engine::Binder<GraphicsLensFlares>& b) {
    b.purpose("The lens-flare button: switches the stored lens-flare setting and is lit while it is on");
    BindIndicator(b);
    b.method("Check", &GraphicsLensFlares::Check, "turns the stored lens-flare setting on if off, off if on");
}

void GraphicsLensFlares::awake() {
    // Writes only when the key is missing, so a stored choice survives.
    if (!runtime().prefs().has_key(keys::LensFlares)) runtime().prefs().set_int(keys::LensFlares, 0);
    // Without the base step sprite stays unset and update does nothing.
    GraphicsIndicator::awake();
}

void GraphicsLensFlares::Check() {
    runtime().prefs().set_int(keys::LensFlares, runtime().prefs().get_int(keys::LensFlares) == 1 ? 0 : 1);
}

bool GraphicsLensFlares::IsCurrent() { return runtime().prefs().get_int(keys::LensFlares) == 1; }
