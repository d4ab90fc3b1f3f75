#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/RunSetup.h"
#include "app/scenario/StateDigest.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PrefsFormat.h"
#include "engine/text/Escape.h"

// Everything that decides a run, as a recording keeps it: with the same
// content (told apart by its hash) these give the same run. The clock is
// the device clock at the first frame, the preferences the store as the
// first frame finds it; the store's file is not kept. The inputs are kept
// by frame.
struct RecordingSetup : RunSetup {
    std::string content_hash;
    int checkpoint_every = 60;  // frames between state checkpoints
};

// The state after a frame: its hash, and the entries that changed since the
// previous checkpoint (all of them at the first), so that a replay can say
// what differs and not only that something does.
struct Checkpoint {
    std::int64_t frame = 0;
    std::string hash;
    StateEntries changed;
    std::vector<std::string> gone;
};

struct RecordingEnd {
    std::int64_t frames = 0;  // how many frames ran
    std::string reason;       // as Runtime::run said: seconds, frames, quit, error
};

struct Recording {
    RecordingSetup setup;
    std::vector<Checkpoint> checkpoints;
    std::optional<RecordingEnd> end;  // nothing when the session never closed it (a crash)
};

// A recording file that is not one: "file:line: what is wrong".
class RecordingError : public std::runtime_error {
public:
    // Shown escaped: a NUL of the file does not cut the message short.
    explicit RecordingError(const std::string& message) : std::runtime_error(engine::escaped_lines(message)) {}
};

// The file is JSON Lines: the set-up first, then inputs, checkpoints and the
// end, in the order they happened:
//   {"recording":1,"content":…,"content_hash":…,"seed":…,"clock_ticks":…,"fps":…,
//    "screen":[W,H],"autopilot":…,"strict":…,"ads":[…],"prefs":{"ints":{…},"strings":{…}},
//    "checkpoint_every":N[,"scene":…]}
//   {"frame":F,"press":"/Canvas/Play"}   (or "call", "axis", "ads", "autopilot")
//   {"frame":F,"hash":…,"changed":{…},"gone":[…]}
//   {"frames":N,"end":"seconds"}
// Only a regular file of at most 64 MiB, no line longer than 1 MiB, is read.
Recording read_recording(const std::filesystem::path& file);

std::string setup_line(const RecordingSetup& setup);
std::string input_line(const RunInput& input);
std::string checkpoint_line(const Checkpoint& checkpoint);
std::string end_line(const RecordingEnd& end);

// A hash of every regular file under `folder`, names included: two content
// folders with the same hash hold the same files.
std::string content_hash(const std::filesystem::path& folder);
