#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/binding/Binder.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/classes/BuiltinClasses.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/runtime/ScriptedInput.h"
#include "engine/trace/TraceWriters.h"
#include "settings/SettingsClasses.h"
#include "tests/SceneLookup.h"
#include "tests/TraceBodies.h"

namespace settings_test {

// Stands for the player's steering: keeps the messages it receives.
class SteeringProbe : public engine::Component {
    ENGINE_COMPONENT(SteeringProbe, engine::Component)
public:
    static void bind(engine::Binder<SteeringProbe>& b) {
        b.method("EnableAccelerometer", &SteeringProbe::EnableAccelerometer);
        b.method("DisableAccelerometer", &SteeringProbe::DisableAccelerometer);
    }
    void EnableAccelerometer() { received.push_back("EnableAccelerometer"); }
    void DisableAccelerometer() { received.push_back("DisableAccelerometer"); }

    std::vector<std::string> received;
};

inline const engine::ClassRegistry& settings_classes() {
    static const engine::ClassRegistry registry = [] {
        engine::ClassRegistry made;
        engine::register_builtin_classes(made);
        register_settings_classes(made);
        made.add<SteeringProbe>();
        return made;
    }();
    return registry;
}

inline std::filesystem::path fixture() { return std::filesystem::path(OUTRIDER_TEST_DATA_DIR) / "settings"; }

// A runtime over the settings fixture with every trace event recorded;
// preferences in memory unless a file is given.
struct SettingsRuntime {
    explicit SettingsRuntime(engine::RuntimeOptions options = {})
        : content(fixture(), settings_classes()), runtime(content, std::move(options)) {
        runtime.trace().add_writer(trace);
    }

    // Boots `scene` and runs its first frame.
    void open(const std::string& scene) {
        runtime.boot(scene);
        frames(1);
    }
    void frames(std::int64_t count) { runtime.run(std::nullopt, count); }
    void run(double seconds) { runtime.run(runtime.time().unscaled_time() + seconds); }
    // Presses the button at `path` in the next frame, and runs that frame.
    void press(const std::string& path) {
        runtime.input().press_at(runtime.time().unscaled_time() + runtime.time().frame_length(), path);
        frames(1);
    }

    engine::SceneObject& object(const std::string& path) { return testing_support::object_at(runtime, path); }
    template <class T>
    T& component(const std::string& path) {
        return testing_support::component_at<T>(runtime, path);
    }

    // Event lines from "event" on, without frame and time.
    std::vector<std::string> bodies(std::initializer_list<std::string_view> parts) const {
        return testing_support::bodies(trace.matching(parts));
    }
    std::vector<std::string> problems() const {
        std::vector<std::string> found = trace.matching({R"("event":"log")", R"("level":"error")"});
        for (const std::string& line : trace.matching({R"("event":"log")", R"("level":"warning")"}))
            found.push_back(line);
        return found;
    }

    engine::ContentLibrary content;
    engine::Runtime runtime;
    engine::RecordingTraceWriter trace;
};

}  // namespace settings_test
