/*
 * Hands the level names and starting level to the application on awake, and later choices through
 * set_level. The current level is kept by the application, so starting_level_ stays as bound when
 * the level changes.
 */
#include "engine/render/QualityLevels.h"

#include "engine/binding/Binder.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"

namespace engine {

void QualityLevels::bind(Binder<QualityLevels>& b) {
    b.field("names", &QualityLevels::names_).required();
    b.field("starting_level", &QualityLevels::starting_level_);
    b.method("set_level", &QualityLevels::set_level);
    // Other components may read the level in their own awake.
    b.execution_order(-1000);
}

void QualityLevels::set_level(int level) { runtime().app().set_quality_level(level); }

void QualityLevels::awake() { runtime().app().configure_quality(names_, starting_level_); }

}  // namespace engine
