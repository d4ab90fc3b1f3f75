/*
 * Gives the settings tests a runtime that knows the built-in classes, the settings classes and a
 * probe for steering messages. The class registry is shared by the runtimes of a test program,
 * while each SettingsRuntime has its own trace and preferences.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/binding/Binder.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/classes/BuiltinClasses.h"
#include "engine/content/ContentLibrary.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "settings/SettingsClasses.h"
#include "tests/TestRuntime.h"

namespace settings_test {

// Stands for the player's steering: keeps the messages it receives.
class SteeringProbe : public engine::Component {
    ENGINE_COMPONENT(SteeringProbe, engine::Component)
public:
    // The texts are the names under which the methods are bound, so they must stay equal to the
    // messages the tests expect.
    static void bind(engine::Binder<SteeringProbe>& b) {
        b.method("EnableAccelerometer", &SteeringProbe::EnableAccelerometer);
        b.method("DisableAccelerometer", &SteeringProbe::DisableAccelerometer);
    }
    void EnableAccelerometer() { received.push_back("EnableAccelerometer"); }
    void DisableAccelerometer() { received.push_back("DisableAccelerometer"); }

    // Kept in order of arrival and never cleared here, so repeated messages stay visible to a
    // test.
    std::vector<std::string> received;
};

inline const engine::ClassRegistry& settings_classes() {
    // Built on first use and constant afterwards, so later runtimes reuse it without registering
    // the classes again.
    static const engine::ClassRegistry registry = [] {
        engine::ClassRegistry made;
        engine::register_builtin_classes(made);
        register_settings_classes(made);
        made.add<SteeringProbe>();
        return made;
    }();
    return registry;
}

inline std::filesystem::path fixture() { return testing_support::test_data("settings"); }

// A runtime over the settings fixture with every trace event recorded;
// preferences in memory unless a file is given.
struct SettingsRuntime : testing_support::TestRuntime {
    explicit SettingsRuntime(engine::RuntimeOptions options = {})
        : TestRuntime(fixture(), std::move(options), settings_classes()) {}

    // Errors come first and warnings after them, so the result does not follow trace order; tests
    // mostly ask whether it is empty.
    std::vector<std::string> problems() const {
        std::vector<std::string> found = trace.matching({R"("event":"log")", R"("level":"error")"});
        for (const std::string& line : trace.matching({R"("event":"log")", R"("level":"warning")"}))
            found.push_back(line);
        return found;
    }
};

}  // namespace settings_test
