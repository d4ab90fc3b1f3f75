/*
 * Copies the runtime's share of a set-up into its options; content, scene, ads, prefs and inputs
 * do not pass through here.
 */
#include "app/RunSetup.h"

#include "engine/runtime/RuntimeOptions.h"

engine::RuntimeOptions runtime_options(const RunSetup& setup) {
    engine::RuntimeOptions made;
    made.prefs_file = setup.prefs_file;
    made.seed = setup.seed;
    made.clock_start = setup.clock;
    made.target_frame_rate = setup.fps;
    made.strict = setup.strict;
    made.screen = setup.screen;
    made.autopilot = setup.autopilot;
    made.navmesh_folder = OUTRIDER_NAVMESH_FOLDER;
    return made;
}
