#pragma once

#include <string>
#include <vector>

#include "app/live/SceneSnapshot.h"
#include "app/live/TraceLines.h"

// How the live session runs, beside what it shows.
struct SessionState {
    bool paused = false;
    double speed = 1.0;
    bool over = false;
    std::string recording;  // the file recorded into, or empty
    std::string problem;    // what will make the session fail, or empty
};

// The live view's messages, as JSON text.
std::string snapshot_json(const SceneSnapshot& snapshot, const SessionState& session);
// A JSON array of trace events, each its trace object with "n", its number.
std::string trace_json(const std::vector<const TraceLines::Line*>& lines);
