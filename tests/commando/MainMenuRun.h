#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/GameClasses.h"
#include "app/RunSetup.h"
#include "app/RunSteps.h"
#include "commando/frontend/Bonus.h"
#include "commando/frontend/CrossPromoManager.h"
#include "commando/frontend/MenuManager.h"
#include "core/PrefKeys.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/platform/AdNetworks.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/ScriptedInput.h"
#include "engine/trace/TraceWriters.h"
#include "tests/SceneLookup.h"
#include "tests/TestRuntime.h"

namespace menu_test {

// The real game into the main menu, with --ads settings, preferences written before the first frame
// and every trace event recorded.
struct MenuRun {
    // What the run starts with: --ads settings, preferences written before
    // the first frame, a preferences file, and the first scene (empty: the
    // splash, which makes the ad facade).
    struct Setup {
        Setup& ads(std::string_view setting) {
            run.ads.emplace_back(setting);
            return *this;
        }
        Setup& text(std::string_view key, std::string_view value) {
            run.prefs[std::string(key)] = std::string(value);
            return *this;
        }
        Setup& number(std::string_view key, std::int32_t value) {
            run.prefs[std::string(key)] = value;
            return *this;
        }
        Setup& file(std::filesystem::path path) {
            run.prefs_file = std::move(path);
            return *this;
        }
        Setup& from(std::string scene) {
            run.scene = std::move(scene);
            return *this;
        }

        RunSetup run = testing_support::TestRuntime::default_setup();
    };

    MenuRun() : MenuRun(Setup{}) {}
    explicit MenuRun(const Setup& setup)
        : content(testing_support::game_content(), testing_support::game_classes()),
          runtime(content, runtime_options(setup.run)) {
        runtime.trace().add_writer(trace);
        for (const std::string& setting : setup.run.ads)
            if (const auto problem = runtime.ads().configure(setting)) throw std::invalid_argument(*problem);
        runtime.boot(setup.run.scene);
        write_preferences(runtime, setup.run.prefs);
        // The splash hands over after 0.2 s; the menu has started by 0.25 s.
        run_until(0.25);
        if (runtime.scenes().current_name() != "MainMenu") throw std::runtime_error("the main menu did not open");
    }

    // Frames up to and including unscaled time `seconds` since boot.
    void run_until(double seconds) { runtime.run(seconds); }
    void press(double at, const std::string& path) {
        if (const auto problem = queue_input(runtime, {.time = at, .kind = engine::InputKind::press, .text = path}))
            throw std::invalid_argument(*problem);
    }

    engine::SceneObject& object(const std::string& path) { return testing_support::object_at(runtime, path); }
    template <class T>
    T& component(const std::string& path) {
        return testing_support::component_at<T>(runtime, path);
    }
    std::int32_t coins() { return runtime.prefs().get_int(keys::HightScore, 0); }

    std::vector<std::string> logs(std::string_view level) const {
        const std::string part = R"("level":")" + std::string(level) + "\"";
        return trace.matching({R"("event":"log")", part});
    }

    engine::ContentLibrary content;
    engine::Runtime runtime;
    engine::RecordingTraceWriter trace;
};

inline double time_of(const std::string& line) {
    const auto at = line.find("\"time\":");
    return std::stod(line.substr(at + 7));
}

// Where `needle` first appears in the trace, or -1.
inline long position_of(const engine::RecordingTraceWriter& trace, std::string_view needle) {
    const auto& lines = trace.lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(needle) != std::string::npos) return static_cast<long>(i);
    return -1;
}

}  // namespace menu_test
