/*
 * Gives gameplay tests a runtime over their own fixture, with the game's classes plus a probe that
 * counts messages. A test opens a scene, acts on it and then reads the probe's counters or the
 * trace.
 */
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameClasses.h"
#include "engine/binding/Binder.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "tests/TestRuntime.h"

namespace gameplay_test {

// Stands for the vehicle's driving: counts the messages it is sent.
class MessageProbe : public engine::Component {
    ENGINE_COMPONENT(MessageProbe, engine::Component)
public:
    // Messages are found by these strings, so a method left out here would not be counted.
    static void bind(engine::Binder<MessageProbe>& b) {
        b.method("EnableNightMode", &MessageProbe::EnableNightMode);
        b.method("DisableController", &MessageProbe::DisableController);
    }
    void EnableNightMode() { ++nightModes; }
    void DisableController() { ++disables; }
    int nightModes = 0;
    int disables = 0;
};

// Built once, on first use, and shared by each runtime in the process. The probe is added to the
// game's classes so that fixture scenes can name it like any other component.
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
// preferences in memory unless a file is given.
struct GameplayRuntime : testing_support::TestRuntime {
    explicit GameplayRuntime(const std::filesystem::path& prefs_file = {})
        : TestRuntime(testing_support::test_data("vgameplay"), default_options(prefs_file), gameplay_classes()) {}

    // Throws when nothing carries the tag, so a broken fixture fails with a clear message instead
    // of a null dereference.
    engine::SceneObject& vehicle() {
        engine::SceneObject* found = runtime.find_with_tag("Player");
        if (found == nullptr) throw std::runtime_error("no object tagged Player");
        return *found;
    }
};

}  // namespace gameplay_test
