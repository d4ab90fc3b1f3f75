#include "app/RunCommand.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "app/Cli.h"
#include "app/GameClasses.h"
#include "app/scenario/Recorder.h"
#include "app/scenario/Recording.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/motion/PoseSampler.h"
#include "engine/platform/AdNetworks.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/runtime/ScriptedInput.h"
#include "engine/trace/TraceWriters.h"

namespace {

// Runs the game once every argument is known to be good; from here on every
// way of ending closes the trace with an `end` event.
int play(engine::Runtime& runtime, const RunOptions& options, std::ostream& err) {
    engine::RunEnd end = engine::RunEnd::error;
    std::vector<std::string> problems;
    try {
        runtime.boot(options.scene);
        write_preferences(runtime, options);
        Recorder* recorder = nullptr;
        if (options.record) recorder = &Recorder::start(runtime, *options.record, recording_setup(options));
        end = runtime.run(options.seconds, options.frames);
        if (recorder != nullptr) recorder->finish(engine::to_string(end));
        runtime.input().warn_unperformed();
        if (const auto failure = runtime.failure()) problems.push_back(*failure);
        if (!runtime.prefs().save() && !runtime.prefs().save_error().empty())
            problems.push_back("cannot save the preferences '" + runtime.prefs().file().string() +
                               "': " + runtime.prefs().save_error());
    } catch (const std::exception& error) {
        problems.emplace_back(error.what());
        end = engine::RunEnd::error;
    }
    const int code = problems.empty() ? exit_ok : exit_failure;
    runtime.trace().emit("end", {{"reason", engine::to_string(end)}, {"exit", std::int64_t{code}}});
    for (const std::string& problem : problems) err << "outrider run: " << problem << '\n';
    return code;
}

}  // namespace

engine::RuntimeOptions runtime_options(const RunOptions& options) {
    engine::RuntimeOptions made;
    made.prefs_file = options.prefs;
    made.seed = options.seed;
    made.clock_start = options.clock;
    made.target_frame_rate = options.fps;
    made.strict = options.strict;
    made.screen = options.screen;
    made.autopilot = options.autopilot;
    return made;
}

std::optional<std::string> configure_run(engine::Runtime& runtime, const RunOptions& options) {
    if (options.poses) engine::PoseSampler::start(runtime, *options.poses);
    for (const std::string& setting : options.ads)
        if (auto problem = runtime.ads().configure(setting)) return "--ads " + *problem;
    for (const std::string& press : options.presses)
        if (auto problem = runtime.input().add_press(press)) return "--press " + *problem;
    for (const std::string& call : options.calls)
        if (auto problem = runtime.input().add_call(call)) return "--call " + *problem;
    for (const std::string& axis : options.axes)
        if (auto problem = runtime.input().add_axis(axis)) return "--axis " + *problem;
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

std::optional<std::filesystem::path> default_prefs_file() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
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
    if (options.scene) {
        const auto& list = content->build_list();
        if (std::find(list.begin(), list.end(), *options.scene) == list.end())
            return bad_arguments(err, "run", "--scene " + *options.scene + " is not in the build list");
    }

    engine::Runtime runtime(*content, runtime_options(options));
    if (auto problem = configure_run(runtime, options)) return bad_arguments(err, "run", *problem);

    engine::JsonlTraceWriter jsonl(out);
    engine::TextTraceWriter text(out);
    if (options.jsonl)
        runtime.trace().add_writer(jsonl);
    else
        runtime.trace().add_writer(text);
    const int code = play(runtime, options, err);
    out.flush();
    return code;
}
