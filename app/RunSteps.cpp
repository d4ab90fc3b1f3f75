/*
 * Holds the stages of a headless run, from checking the scene to saving the store. Settings and
 * input are handed over first, preferences and the recorder follow, and run_to_end then drives the
 * frames and closes the recording. Problems with arguments or the save come back as text, while a
 * recording that failed is thrown.
 */
#include "app/RunSteps.h"

#include <algorithm>
#include <stdexcept>
#include <variant>

#include "app/Interruption.h"
#include "app/scenario/Recorder.h"
#include "app/scenario/Recording.h"
#include "engine/binding/NearestName.h"
#include "engine/content/ContentLibrary.h"
#include "engine/motion/PoseSampler.h"
#include "engine/platform/AdNetworks.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ScriptedInput.h"

// The match is exact, so a different case counts as outside the build. The suggestion is left out
// when nearest_name finds nothing.
std::optional<std::string> scene_outside_build(const engine::ContentLibrary& content, const std::string& scene) {
    const std::vector<std::string>& build = content.build_list();
    if (std::find(build.begin(), build.end(), scene) != build.end()) return std::nullopt;
    std::string listed;
    for (const std::string& name : build) listed += (listed.empty() ? "" : ", ") + name;
    const std::string nearest = engine::nearest_name(scene, build);
    return "scene '" + scene + "' is not in the build list" +
           (nearest.empty() ? "" : "; did you mean '" + nearest + "'?") + " (the build: " + listed + ")";
}

// Stops at the first problem, and what was handed over before it stays in the runtime; a caller
// that gets a message should drop that runtime.
std::optional<std::string> configure_run(engine::Runtime& runtime, const RunOptions& options) {
    if (options.poses) engine::PoseSampler::start(runtime, *options.poses);
    for (const std::string& setting : options.ads)
        if (auto problem = runtime.ads().configure(setting)) return "--ads " + *problem;
    for (const RunInput& input : options.inputs)
        if (auto problem = queue_input(runtime, input))
            return "--" + std::string(engine::to_string(input.kind)) + " " + *problem;
    return std::nullopt;
}

RecordingSetup recording_setup(const RunOptions& options) {
    RecordingSetup setup;
    setup.content = options.content;
    setup.scene = options.scene;
    setup.seed = options.seed;
    setup.ads = options.ads;
    return setup;
}

void write_preferences(engine::Runtime& runtime, const RunOptions& options) {
    for (const auto& [key, value] : options.set_ints) runtime.prefs().set_int(key, value);
    for (const auto& [key, value] : options.set_strings) runtime.prefs().set_string(key, value);
}

// An entry that is not an int32 must hold a string, or std::get throws.
void write_preferences(engine::Runtime& runtime, const engine::PrefsEntries& entries) {
    for (const auto& [key, value] : entries) {
        if (const auto* number = std::get_if<std::int32_t>(&value))
            runtime.prefs().set_int(key, *number);
        else
            runtime.prefs().set_string(key, std::get<std::string>(value));
    }
}

Recorder* start_recorder(engine::Runtime& runtime, const std::optional<std::filesystem::path>& file,
                         RecordingSetup setup, engine::FileDescriptor into) {
    if (!file) return nullptr;
    return &Recorder::start(runtime, *file, std::move(setup), std::move(into));
}

engine::RunEnd run_to_end(engine::Runtime& runtime, Recorder* recorder, std::optional<double> seconds,
                          std::optional<std::int64_t> frames) {
    engine::RunEnd end = engine::RunEnd::frames;
    // A frame at a time, so that an interruption ends the run between two of them.
    for (std::int64_t done = 0;; ++done) {
        // Checked before the frame limit, so a signal during the last allowed frame still ends the
        // run as interrupted.
        if (InterruptGuard::interrupted()) {
            end = engine::RunEnd::interrupted;
            break;
        }
        // With a limit of 3, frames run at done 0, 1 and 2 and the loop leaves at 3; a limit of 0
        // runs none and reports RunEnd::frames.
        if (frames && done >= *frames) break;
        end = runtime.run(seconds, 1);
        // RunEnd::frames here means that the one frame asked for has run, so the loop goes on; any
        // other value is the run's real end.
        if (end != engine::RunEnd::frames) break;
    }
    if (recorder != nullptr) recorder->finish(engine::to_string(end));
    runtime.input().warn_unperformed();
    // Thrown last, so that the recorder is finished and the warnings of unperformed input are out
    // before the caller sees the failure.
    if (recorder != nullptr && recorder->failure()) throw std::runtime_error(*recorder->failure());
    return end;
}

std::optional<std::string> save_preferences(engine::Runtime& runtime) {
    engine::Prefs& prefs = runtime.prefs();
    // A save that returns false with an empty error text is not reported as a failure.
    if (prefs.save() || prefs.save_error().empty()) return std::nullopt;
    return "cannot save the preferences '" + prefs.file() + "': " + prefs.save_error();
}
