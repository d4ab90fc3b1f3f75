#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/RunCommand.h"
#include "engine/core/FileDescriptor.h"
#include "engine/prefs/PrefsFormat.h"

namespace engine {
class ContentLibrary;
class Runtime;
enum class RunEnd;
}  // namespace engine
class Recorder;
struct RecordingSetup;

// The steps every headless run takes, from options to a saved store, shared
// by `outrider run`, scenario files, replays and live sessions so that each
// of them runs the game the same way.

// Nothing when the content lists `scene` in its build list, as a run may
// only start there; otherwise why not, with the nearest name and the build:
// "scene 'MainMenuu' is not in the build list; did you mean 'MainMenu'? (the build: …)".
std::optional<std::string> scene_outside_build(const engine::ContentLibrary& content, const std::string& scene);
// Hands the ad settings and the scripted input of `options` to `runtime`;
// the first one that is malformed, as "--press …: why".
std::optional<std::string> configure_run(engine::Runtime& runtime, const RunOptions& options);
// What a recording of a run with these options keeps beside what the runtime tells.
RecordingSetup recording_setup(const RunOptions& options);
// Writes the preferences of --set-int and --set-string, once booted.
void write_preferences(engine::Runtime& runtime, const RunOptions& options);
// Writes stored entries, once booted.
void write_preferences(engine::Runtime& runtime, const engine::PrefsEntries& entries);
// Starts recording into `file` when there is one (through `into` when it is
// open); the recorder, or nothing.
Recorder* start_recorder(engine::Runtime& runtime, const std::optional<std::filesystem::path>& file,
                         RecordingSetup setup, engine::FileDescriptor into = {});
// Runs until the first of `seconds` and `frames` (or the game's own end, or
// an interruption while an InterruptGuard lives),
// closes the recording and warns of scripted input the run never reached.
// Throws std::runtime_error, once the run is over, when the recording
// could not be written.
engine::RunEnd run_to_end(engine::Runtime& runtime, Recorder* recorder, std::optional<double> seconds,
                          std::optional<std::int64_t> frames);
// Saves the store as an application does when it closes; why it could not.
std::optional<std::string> save_preferences(engine::Runtime& runtime);
