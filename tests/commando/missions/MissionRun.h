/*
 * Boots a mission scene for a test and offers short ways to drive it and read it back. The
 * constructor applies the ad settings and preferences, boots the scene and runs one frame, so a
 * test starts from a scene that has already been updated once. From there a test steps frames,
 * looks up live objects by scene path and searches the recorded trace for what happened on the
 * way.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/RunSetup.h"
#include "app/RunSteps.h"
#include "commando/missions/GameMaster.h"
#include "commando/missions/WaveSpawner.h"
#include "engine/platform/AdNetworks.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/ScriptedInput.h"
#include "engine/shooter/FpsPlayer.h"
#include "engine/ui/Text.h"
#include "tests/TestRuntime.h"
#include "tests/TraceBodies.h"

namespace mission_test {

// A runtime over the missions' test content (or the game's), with the
// given --ads settings, booted into `scene` and past its first frame.
struct MissionRun : testing_support::TestRuntime {
    MissionRun(const std::string& scene, const RunSetup& setup = {},
               const std::filesystem::path& content_dir = testing_support::test_data("missions"))
        : TestRuntime(content_dir) {
        for (const std::string& setting : setup.ads)
            if (const auto problem = runtime.ads().configure(setting)) throw std::invalid_argument(*problem);
        // Preferences go in before the boot, so whatever reads them while the scene loads sees the
        // test's values.
        write_preferences(runtime, setup.prefs);
        boot(scene);
        frames(1);
    }

    // Game times of the log lines that say `message` exactly.
    std::vector<double> times_logged(std::string_view message) const {
        std::vector<double> times;
        // The quotes on both sides make the match cover the whole message, not a part of a longer
        // one.
        const std::string quoted = "\"message\":\"" + std::string(message) + "\"";
        for (const std::string& line : trace.matching({R"("event":"log")", quoted})) times.push_back(time_of(line));
        return times;
    }
    static double time_of(const std::string& line) {
        const std::string key = R"("time":)";
        // stod stops at the first character that cannot belong to a number, so the rest of the
        // line does no harm. The line must have a time field.
        return std::stod(line.substr(line.find(key) + key.size()));
    }
    // Runs until `done` holds, for at most `seconds` of unscaled time.
    template <class Done>
    bool run_until(Done done, double seconds) {
        const double end = runtime.time().unscaled_time() + seconds;
        while (!done()) {
            // The condition is tested before the clock, so one that comes true in the last frame
            // still counts, and one that holds at the start runs no frame.
            if (runtime.time().unscaled_time() >= end) return false;
            frames(1);
        }
        return true;
    }

    GameMaster& master() { return component<GameMaster>("/GameManager"); }
    engine::FpsPlayer& player() { return component<engine::FpsPlayer>("/Player"); }
    bool shown(const std::string& path) { return object(path).active_in_hierarchy(); }
    std::string text(const std::string& path) { return component<engine::Text>(path).text(); }
    std::size_t count(std::initializer_list<std::string_view> parts) const { return trace.matching(parts).size(); }
    std::size_t logged(std::string_view message) const {
        const std::string quoted = "\"message\":\"" + std::string(message) + "\"";
        return trace.matching({R"("event":"log")", quoted}).size();
    }
};

}  // namespace mission_test
