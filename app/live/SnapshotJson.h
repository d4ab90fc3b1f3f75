#pragma once

#include <string>
#include <vector>

#include "app/live/SceneSnapshot.h"
#include "app/live/TraceLines.h"

// The live view's messages, as JSON text.
std::string snapshot_json(const SceneSnapshot& snapshot, bool paused, double speed, bool over);
// A JSON array of trace events, each its trace object with "n", its number.
std::string trace_json(const std::vector<const TraceLines::Line*>& lines);
