/*
 * Passes the content's level names and starting level to the application as the component wakes,
 * and forwards later level choices there.
 */
#include "engine/render/QualityLevels.h"

#include "engine/binding/Binder.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"

namespace engine {

void QualityLevels::bind(Binder<QualityLevels>& b) {
    b.purpose("The game's graphics quality levels, by name, and the level the game starts at");
    b.field("names", &QualityLevels::names_, "the names of the levels, lowest first; a level is an index into them")
        .required();
    b.field("starting_level", &QualityLevels::starting_level_, "the level set by the first one to wake");
    b.method("set_level", &QualityLevels::set_level, "sets the quality level, clamped to the list");
    // Other components may read the level in their own awake.
    b.execution_order(-1000);
}

// The level goes on unchecked and is not kept here; starting_level_ stays as content gave it.
void QualityLevels::set_level(int level) { runtime().app().set_quality_level(level); }

void QualityLevels::awake() { runtime().app().configure_quality(names_, starting_level_); }

}  // namespace engine
