/*
 * Carries a headless run from options to exit code. run_game loads the content and checks the
 * requested scene, then makes the runtime, hands it the settings and scripted input, and attaches
 * the trace writer before play boots the game. Failures up to that point return early, without an
 * `end` event; play instead collects its problems, so that the trace is closed first and the
 * reasons follow on `err`.
 */
#include "app/RunCommand.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <unistd.h>

#include "app/Cli.h"
#include "app/GameClasses.h"
#include "app/Interruption.h"
#include "app/RunSteps.h"
#include "app/scenario/Recording.h"
#include "app/scenario/RunSummary.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/trace/TraceWriters.h"

namespace {

// Runs the game once every argument is known to be good; from here on every
// way of ending closes the trace with an `end` event.
int play(engine::Runtime& runtime, const RunOptions& options, std::ostream& out, std::ostream& err) {
    engine::RunEnd end = engine::RunEnd::error;
    std::vector<std::string> problems;
    RunSummary summary;
    try {
        runtime.boot(options.scene);
        if (options.summary) summary.attach(runtime);
        // Preferences go in after boot and before the first frame that run_to_end runs.
        write_preferences(runtime, options);
        Recorder* recorder = start_recorder(runtime, options.record, recording_setup(options));
        end = run_to_end(runtime, recorder, options.seconds, options.frames);
        if (const auto failure = runtime.failure()) problems.push_back(*failure);
        if (auto problem = save_preferences(runtime)) problems.push_back(*problem);
    } catch (const std::exception& error) {
        // An exception skips the remaining steps of the run, the save of the preferences included,
        // but still reaches the `end` event below.
        problems.emplace_back(error.what());
        end = engine::RunEnd::error;
    }
    // A problem outranks an interruption: a run stopped by Ctrl-C whose preferences then cannot be
    // saved exits with exit_failure, not exit_interrupted.
    const int code = !problems.empty()                   ? exit_failure
                     : end == engine::RunEnd::interrupted ? exit_interrupted
                                                          : exit_ok;
    runtime.trace().emit("end", {{"reason", engine::to_string(end)}, {"exit", std::int64_t{code}}});
    if (options.summary) summary.print(out);
    for (const std::string& problem : problems) err << "outrider run: " << problem << '\n';
    return code;
}

}  // namespace

std::optional<std::filesystem::path> default_prefs_file() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is passed over as if unset, and HOME is tried next under
    // the same rule.
    if (data_home != nullptr && data_home[0] == '/')
        return std::filesystem::path(data_home) / "outrider" / "prefs.yaml";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "share" / "outrider" / "prefs.yaml";
    return std::nullopt;
}

int run_game(const RunOptions& options, std::ostream& out, std::ostream& err) {
    engine::ClassRegistry registry;
    register_game_classes(registry);
    std::optional<engine::ContentLibrary> content;
    try {
        content.emplace(options.content, registry);
    } catch (const engine::ContentError& error) {
        err << error.what() << '\n';
        return exit_failure;
    }
    if (options.scene)
        if (auto problem = scene_outside_build(*content, *options.scene))
            return bad_arguments(err, "run", "--scene: " + *problem);

    // Made before the runtime, so that a signal during set-up or boot is noted and run_to_end
    // stops before its first frame.
    const InterruptGuard interruption;
    engine::Runtime runtime(*content, runtime_options(options));
    if (auto problem = configure_run(runtime, options)) return bad_arguments(err, "run", *problem);

    engine::JsonlTraceWriter jsonl(out);
    // Colours are for a person at a terminal, never for a file or a pipe.
    engine::TextTraceWriter text(out, &out == &std::cout && ::isatty(STDOUT_FILENO) == 1);
    // The cast gives both branches the common base type, so `shown` refers to the chosen writer
    // itself; both writers must outlive it.
    FilteredTraceWriter shown(options.jsonl ? static_cast<engine::TraceWriter&>(jsonl) : text, options.trace_filter);
    runtime.trace().add_writer(shown);
    return trace_written(out, err, "run", play(runtime, options, out, err));
}
