/*
 * Gives engine tests a complete runtime over a folder of test content, with the trace kept in
 * memory. The constructor registers component classes, loads the content against them, builds the
 * runtime on that content and attaches the recorder. Tests then boot a scene, advance it with
 * frames() and compare either the hook log, which components write to, or the error lines picked
 * out of the trace.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/trace/TraceWriters.h"
#include "tests/SceneLookup.h"
#include "tests/engine/core/Recorder.h"

namespace engine_test {

inline std::filesystem::path engine_data(const std::string& folder) {
    return std::filesystem::path(OUTRIDER_TEST_DATA_DIR) / "engine" / folder;
}

// A runtime over a content folder with the test's own component classes
// (the Recorders always among them) and every trace event recorded.
struct EngineHarness {
    using AddClasses = std::function<void(engine::ClassRegistry&)>;

    explicit EngineHarness(const std::filesystem::path& content_dir, const AddClasses& add_classes = {},
                           engine::RuntimeOptions options = {})
        : classes(make_registry(add_classes)), content(content_dir, classes), runtime(content, options) {
        runtime.trace().add_writer(trace);
    }

    static engine::ClassRegistry make_registry(const AddClasses& add_classes) {
        engine::ClassRegistry registry;
        registry.add<Recorder>();
        registry.add<Early>();
        registry.add<Late>();
        registry.add<PoseNote>();
        // An empty function means no extra classes; calling it untested would throw
        // std::bad_function_call.
        if (add_classes) add_classes(registry);
        return registry;
    }

    std::vector<std::string>& log() { return hook_log(runtime); }

    // Runs `count` frames, writing "frame N" to the hook log before each.
    void frames(std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            // The label names the frame about to run, hence the + 1. The first call after a boot
            // writes "frame 0".
            note(runtime, "frame " + std::to_string(runtime.time().frame_count() + 1));
            runtime.step_frame();
        }
    }

    engine::SceneObject& object(const std::string& path) { return testing_support::object_at(runtime, path); }
    template <class T>
    T& component(const std::string& path) {
        return testing_support::component_at<T>(runtime, path);
    }

    // The patterns are literal pieces of a JSON line, so they depend on how the trace writer
    // spells its keys and values.
    std::vector<std::string> errors() const { return trace.matching({R"("event":"log")", R"("level":"error")"}); }
    std::vector<std::string> warnings() const { return trace.matching({R"("event":"log")", R"("level":"warning")"}); }

    // Members are initialised in this order, and each of the next two is built from the one before
    // it. The trace comes last, which is why it is attached in the constructor's body and not in
    // the initialiser list.
    engine::ClassRegistry classes;
    engine::ContentLibrary content;
    engine::Runtime runtime;
    engine::RecordingTraceWriter trace;
};

}  // namespace engine_test
