#include "app/RunCommand.h"

#include <cstdlib>

#include "app/GameClasses.h"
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
        return 1;
    }
    if (options.scene) {
        const auto& list = content->build_list();
        if (std::find(list.begin(), list.end(), *options.scene) == list.end()) {
            err << "outrider run: --scene " << *options.scene << " is not in the build list\n";
            return 2;
        }
    }

    engine::RuntimeOptions runtime_options;
    runtime_options.prefs_file = options.prefs;
    runtime_options.seed = options.seed;
    runtime_options.clock_start = options.clock;
    runtime_options.target_frame_rate = options.fps;
    engine::Runtime runtime(*content, runtime_options);
    if (options.poses) engine::PoseSampler::start(runtime, *options.poses);

    for (const std::string& setting : options.ads)
        if (auto problem = runtime.ads().configure(setting)) {
            err << "outrider run: --ads " << *problem << '\n';
            return 2;
        }
    for (const std::string& press : options.presses)
        if (auto problem = runtime.input().add_press(press)) {
            err << "outrider run: --press " << *problem << '\n';
            return 2;
        }
    for (const std::string& call : options.calls)
        if (auto problem = runtime.input().add_call(call)) {
            err << "outrider run: --call " << *problem << '\n';
            return 2;
        }

    engine::JsonlTraceWriter jsonl(out);
    engine::TextTraceWriter text(out);
    if (options.jsonl)
        runtime.trace().add_writer(jsonl);
    else
        runtime.trace().add_writer(text);

    runtime.boot(options.scene);
    for (const auto& [key, value] : options.set_ints) runtime.prefs().set_int(key, value);
    for (const auto& [key, value] : options.set_strings) runtime.prefs().set_string(key, value);
    runtime.run(options.frames ? std::nullopt : std::optional<double>(options.seconds), options.frames);
    runtime.prefs().save();
    out.flush();
    return 0;
}
