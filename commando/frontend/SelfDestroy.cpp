/*
 * Starts a routine that waits, then destroys the component's own object.
 */
#include "commando/frontend/SelfDestroy.h"

#include "engine/runtime/Runtime.h"

void SelfDestroy::start() { start_routine(Remove()); }

engine::Routine SelfDestroy::Remove() {
    co_await engine::wait_seconds(1.0f);
    runtime().destroy(object());
}
