#include "commando/frontend/SelfDestroy.h"

#include "engine/binding/Binder.h"
#include "engine/core/Runtime.h"

void SelfDestroy::bind(engine::Binder<SelfDestroy>&) {}

void SelfDestroy::start() { start_routine(Remove()); }

engine::Routine SelfDestroy::Remove() {
    co_await engine::wait_seconds(1.0f);
    runtime().destroy(object());
}
