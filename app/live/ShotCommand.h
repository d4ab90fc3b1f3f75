#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "app/RunCommand.h"

struct ShotOptions {
    double at = 0.0;                // game time of the picture, in seconds
    std::filesystem::path out;      // a .png file
    std::string pane = "camera";    // "camera", "map" or "screen"
    std::string camera;             // the path of the camera to look through; empty: the main one
};

// `outrider shot`: runs the game headless to `at`, then serves the live view
// of that moment and has a headless browser draw one pane of it into `out`,
// at the size of --screen. Fails, saying why, when there is no browser, the
// game ends first or the browser writes no picture.
int take_shot(const RunOptions& options, const ShotOptions& shot, std::ostream& out, std::ostream& err);
