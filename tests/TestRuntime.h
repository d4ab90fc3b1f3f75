#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameClasses.h"
#include "app/RunSetup.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/DeviceClock.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/runtime/ScriptedInput.h"
#include "engine/trace/TraceWriters.h"
#include "engine/ui/Text.h"
#include "tests/SceneLookup.h"
#include "tests/TraceBodies.h"

namespace testing_support {

inline std::filesystem::path game_content() { return OUTRIDER_CONTENT_DIR; }
inline std::filesystem::path test_data(const std::string& relative) {
    return std::filesystem::path(OUTRIDER_TEST_DATA_DIR) / relative;
}

inline const engine::ClassRegistry& game_classes() {
    static const engine::ClassRegistry registry = [] {
        engine::ClassRegistry made;
        register_game_classes(made);
        return made;
    }();
    return registry;
}

// A whole runtime over a content folder, with every trace event recorded.
// Preferences live in memory unless a file is given.
struct TestRuntime {
    explicit TestRuntime(const std::filesystem::path& content_dir = game_content(),
                         engine::RuntimeOptions options = default_options(),
                         const engine::ClassRegistry& classes = game_classes())
        : content(content_dir, classes), runtime(content, std::move(options)) {
        runtime.trace().add_writer(trace);
    }

    // The tests' runs start at one instant, so that a date in the game is the same every time.
    static RunSetup default_setup() {
        RunSetup setup;
        setup.clock = engine::DeviceClock::ticks_of(2026, 1, 1, 12, 0, 0);
        return setup;
    }
    static engine::RuntimeOptions default_options() { return runtime_options(default_setup()); }
    static engine::RuntimeOptions default_options(const std::filesystem::path& prefs_file) {
        RunSetup setup = default_setup();
        setup.prefs_file = prefs_file;
        return runtime_options(setup);
    }

    // Settings of the simulated ad networks; a malformed one is the test's own fault.
    void configure_ads(const std::vector<std::string_view>& settings) {
        for (const std::string_view setting : settings)
            if (const auto problem = runtime.ads().configure(setting)) throw std::invalid_argument(*problem);
    }

    void boot(const std::optional<std::string>& scene = std::nullopt) { runtime.boot(scene); }
    void run(double seconds) { runtime.run(runtime.time().unscaled_time() + seconds); }
    // Boots `scene` and runs its first frame.
    void open(const std::string& scene) {
        runtime.boot(scene);
        frames(1);
    }
    void frames(std::int64_t count) { runtime.run(std::nullopt, count); }
    // Gives `input` (due in the next frame unless it has a time) as a run's
    // input; a malformed one is the test's own fault.
    void give(const RunInput& input) {
        if (const auto problem = queue_input(runtime, input)) throw std::invalid_argument(*problem);
    }
    // Presses the button at `path` in the next frame, and runs that frame.
    void press(const std::string& path) {
        give({.kind = engine::InputKind::press, .text = path});
        frames(1);
    }
    // Calls "[/Path#]Class.Method[=ARG]" in the next frame, and runs that frame.
    void call(const std::string& call) {
        give({.kind = engine::InputKind::call, .text = call});
        frames(1);
    }
    engine::SceneObject& object(const std::string& path) { return testing_support::object_at(runtime, path); }
    template <class T>
    T& component(const std::string& path) {
        return testing_support::component_at<T>(runtime, path);
    }
    bool shown(const std::string& path) { return object(path).active_in_hierarchy(); }
    std::string text(const std::string& path) { return component<engine::Text>(path).text(); }
    // Event lines from "event" on, without frame and time.
    std::vector<std::string> bodies(std::initializer_list<std::string_view> parts) const {
        return testing_support::bodies(trace.matching(parts));
    }
    std::vector<std::string> logged(std::string_view level) const {
        return trace.matching({R"("event":"log")", "\"level\":\"" + std::string(level) + "\""});
    }

    engine::ContentLibrary content;
    engine::Runtime runtime;
    engine::RecordingTraceWriter trace;
};

}  // namespace testing_support
