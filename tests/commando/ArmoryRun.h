#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameClasses.h"
#include "commando/frontend/GunLockManagemnt.h"
#include "commando/frontend/WeaponSwitch.h"
#include "core/PrefKeys.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/platform/AdNetworks.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ScriptedInput.h"
#include "engine/trace/TraceWriters.h"
#include "tests/SceneLookup.h"
#include "tests/TestRuntime.h"

namespace armory_test {

// The game's classes, with the armory's two added where the game's list does
// not name them yet.
// A runtime over the real content with every trace event recorded and the
// preferences in memory.
struct ArmoryRun {
    explicit ArmoryRun(std::initializer_list<std::string_view> ad_settings = {})
        : content(testing_support::game_content(), testing_support::game_classes()),
          runtime(content, testing_support::TestRuntime::default_options()) {
        runtime.trace().add_writer(trace);
        for (const std::string_view setting : ad_settings)
            if (const auto problem = runtime.ads().configure(setting)) throw std::invalid_argument(*problem);
    }

    // Boots `scene` and runs its first frame.
    void open(const std::string& scene) {
        runtime.boot(scene);
        frames(1);
    }
    void frames(std::int64_t count) { runtime.run(std::nullopt, count); }
    void run(double seconds) { runtime.run(runtime.time().unscaled_time() + seconds); }
    // Opens the armory with `coins` in the store and `mission` remembered
    // as the main menu does.
    void open_armory(std::int32_t coins, const std::optional<std::string>& mission) {
        runtime.prefs().set_int(keys::HightScore, coins);
        if (mission) runtime.prefs().set_string(keys::Scene, *mission);
        open("Inventory");
    }
    // Presses the button at `path` in the next frame, and runs that frame.
    void press(const std::string& path) {
        runtime.input().press_at(next_frame_time(), path);
        frames(1);
    }
    // Calls "[/Path#]Class.Method[=ARG]" in the next frame, and runs that frame.
    void call(const std::string& call) {
        // Half a frame ahead: the time survives the six decimals of the text.
        const double due = runtime.time().unscaled_time() + runtime.time().frame_length() / 2;
        if (const auto problem = runtime.input().add_call(std::to_string(due) + ":" + call))
            throw std::invalid_argument(*problem);
        frames(1);
    }

    engine::SceneObject& object(const std::string& path) { return testing_support::object_at(runtime, path); }
    template <class T>
    T& component(const std::string& path) {
        return testing_support::component_at<T>(runtime, path);
    }
    WeaponSwitch& armory() { return component<WeaponSwitch>("/Armory"); }
    bool shown(const std::string& path) { return object(path).active_in_hierarchy(); }
    std::string text(const std::string& path) { return component<engine::Text>(path).text(); }

    std::int32_t coins() { return runtime.prefs().get_int(keys::HightScore, 0); }
    bool unlocked(int weapon) { return runtime.prefs().has_key(keys::indexed(keys::currentWeapon, weapon)); }
    std::vector<std::string> logged(std::string_view level) const {
        return trace.matching({R"("event":"log")", "\"level\":\"" + std::string(level) + "\""});
    }

    double next_frame_time() const { return runtime.time().unscaled_time() + runtime.time().frame_length(); }

    engine::ContentLibrary content;
    engine::Runtime runtime;
    engine::RecordingTraceWriter trace;
};

}  // namespace armory_test
