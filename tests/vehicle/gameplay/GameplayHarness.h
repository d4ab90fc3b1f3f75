#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameClasses.h"
#include "engine/binding/Binder.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ScriptedInput.h"
#include "engine/trace/TraceWriters.h"
#include "tests/SceneLookup.h"
#include "tests/TestRuntime.h"
#include "tests/TraceBodies.h"

namespace gameplay_test {

// Stands for the vehicle's driving: counts the messages it is sent.
class MessageProbe : public engine::Component {
    ENGINE_COMPONENT(MessageProbe, engine::Component)
public:
    static void bind(engine::Binder<MessageProbe>& b) {
        b.method("EnableNightMode", &MessageProbe::EnableNightMode);
        b.method("DisableController", &MessageProbe::DisableController);
    }
    void EnableNightMode() { ++nightModes; }
    void DisableController() { ++disables; }
    int nightModes = 0;
    int disables = 0;
};

inline const engine::ClassRegistry& gameplay_classes() {
    static const engine::ClassRegistry registry = [] {
        engine::ClassRegistry made;
        register_game_classes(made);
        made.add<MessageProbe>();
        return made;
    }();
    return registry;
}

// A runtime over the gameplay fixture, every trace event recorded,
// preferences in memory.
struct GameplayRuntime {
    GameplayRuntime() : runtime(content, testing_support::TestRuntime::default_options()) {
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
    engine::SceneObject& vehicle() {
        engine::SceneObject* found = runtime.find_with_tag("Player");
        if (found == nullptr) throw std::runtime_error("no object tagged Player");
        return *found;
    }
    // Event lines from "event" on, without frame and time.
    std::vector<std::string> bodies(std::initializer_list<std::string_view> parts) const {
        return testing_support::bodies(trace.matching(parts));
    }

    engine::ContentLibrary content{testing_support::test_data("vgameplay"), gameplay_classes()};
    engine::Runtime runtime;
    engine::RecordingTraceWriter trace;
};

}  // namespace gameplay_test
