/*
 * Runs one timed sequence from start: wait, set the stored ad switch to 0, then load the main
 * menu.
 */
#include "commando/frontend/LoadSplash.h"

#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "engine/binding/Binder.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"

void LoadSplash::bind(engine::Binder<LoadSplash>& b) {
    b.purpose("The first scene's logic: after a short pause it clears the ad switch and opens the commando main menu");
}

void LoadSplash::start() {
    // Set before the sequence begins, so that its 0.2 second wait runs at normal game speed.
    runtime().time().set_time_scale(1.0f);
    start_routine(Sequence());
}

engine::Routine LoadSplash::Sequence() {
    co_await engine::wait_seconds(0.2f);
    runtime().prefs().set_int(keys::AdsRemoved, 0);
    runtime().scenes().load_async(scenes::MainMenu);
}
