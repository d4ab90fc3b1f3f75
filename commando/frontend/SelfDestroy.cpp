/*
 * Starts a routine that waits one second and then has the runtime destroy the object this
 * component sits on.
 */
#include "commando/frontend/SelfDestroy.h"

#include "engine/binding/Binder.h"
#include "engine/runtime/Runtime.h"

void SelfDestroy::bind(engine::Binder<SelfDestroy>& b) {
    b.purpose("Removes its object, with everything below it, one second of game time after it starts");
}

void SelfDestroy::start() { start_routine(Remove()); }

engine::Routine SelfDestroy::Remove() {
    co_await engine::wait_seconds(1.0f);
    runtime().destroy(object());
}
