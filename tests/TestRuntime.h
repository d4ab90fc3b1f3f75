#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameClasses.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceClock.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/trace/TraceWriters.h"
#include "tests/SceneLookup.h"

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
                         engine::RuntimeOptions options = default_options())
        : content(content_dir, game_classes()), runtime(content, std::move(options)) {
        runtime.trace().add_writer(trace);
    }

    static engine::RuntimeOptions default_options() {
        engine::RuntimeOptions options;
        options.clock_start = engine::DeviceClock::ticks_of(2026, 1, 1, 12, 0, 0);
        return options;
    }

    void boot(const std::optional<std::string>& scene = std::nullopt) { runtime.boot(scene); }
    void run(double seconds) { runtime.run(runtime.time().unscaled_time() + seconds); }
    void frames(std::int64_t count) { runtime.run(std::nullopt, count); }
    engine::SceneObject& object(const std::string& path) { return testing_support::object_at(runtime, path); }
    template <class T>
    T& component(const std::string& path) {
        return testing_support::component_at<T>(runtime, path);
    }

    engine::ContentLibrary content;
    engine::Runtime runtime;
    engine::RecordingTraceWriter trace;
};

}  // namespace testing_support
