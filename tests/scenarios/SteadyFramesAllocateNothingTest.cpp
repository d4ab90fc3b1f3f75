// Every scene of the build, once settled, runs its frames without touching
// the heap, counted at malloc, also while its pools recycle traffic and its
// waves place soldiers: what a frame needs is made when the scene loads, or
// once, the first time it is needed (a preference written for the first
// time), and a copy that goes is reused by the next one. So frames 1000 to
// 5000 of a scene allocate what its frames 1000 to 3000 did. New scenes of
// the build list are covered as they are added.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/SceneManager.h"
#include "engine/trace/Trace.h"
#include "tests/AllocationCounter.h"
#include "tests/TestRuntime.h"

namespace {

using testing_support::TestRuntime;

// Listens, so that every path taken to report an event runs, and keeps
// nothing, so that the count is the game's own.
struct SceneWatch final : engine::TraceWriter {
    void write(const engine::TraceEvent& event) override {
        ++events;
        if (event.name != "scene.loaded") return;
        ++loads;
        loaded_in_frame = event.frame;
    }
    std::int64_t events = 0;
    std::int64_t loads = 0;
    std::int64_t loaded_in_frame = 0;
};

// The frames after a scene's load that may still fill its pools.
constexpr std::int64_t settling_frames = 1000;
// Long enough for every first time (a first coin the autopilot drives
// through, a first game over) and for the pools to reach their size...
constexpr std::int64_t first_window_frames = 2000;
// ...and for traffic to recycle and waves to be placed again several times.
constexpr std::int64_t steady_window_frames = 2000;
// A scene that hands over to another (the splash, a mission that ends) is
// measured in the one it hands over to; one that never settles fails.
constexpr int most_handovers = 4;

class SteadyFrames : public testing::TestWithParam<bool> {};

TEST_P(SteadyFrames, EveryBuiltSceneAllocatesNothingOnceSettled) {
    const bool autopilot = GetParam();
    const std::vector<std::string> scenes = TestRuntime().content.build_list();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        TestRuntime game;
        game.runtime.trace().remove_writer(game.trace);
        SceneWatch watch;
        game.runtime.trace().add_writer(watch);
        game.runtime.set_autopilot(autopilot);
        game.boot(scene);
        for (int handovers = 0;; ++handovers) {
            ASSERT_LE(handovers, most_handovers) << scene << " never stays in one scene for a whole window";
            // A scene that fails to load stops the frames: fail on it, not wait for ever.
            while (game.runtime.time().frame_count() < watch.loaded_in_frame + settling_frames) {
                const std::int64_t at = game.runtime.time().frame_count();
                game.frames(1);
                ASSERT_GT(game.runtime.time().frame_count(), at) << scene << " stopped running frames";
            }
            ASSERT_GT(watch.loads, 0) << scene << " never loaded";
            const std::int64_t first = game.runtime.time().frame_count() + 1;
            const std::int64_t loads = watch.loads;
            watch.events = 0;
            const std::int64_t before = testing_support::allocations_on_this_thread();
            game.frames(first_window_frames);
            const std::int64_t settled = testing_support::allocations_on_this_thread();
            game.frames(steady_window_frames);
            const std::int64_t after = testing_support::allocations_on_this_thread();
            const std::int64_t last = first + first_window_frames + steady_window_frames - 1;
            ASSERT_EQ(game.runtime.time().frame_count(), last) << scene << " stopped running frames";
            if (watch.loads != loads) continue;
            EXPECT_EQ(after - before, settled - before)
                << scene << " (measured in " << game.runtime.scenes().current_name() << ") allocated "
                << settled - before << " times in frames " << first << ".." << first + first_window_frames - 1
                << " and " << after - settled << " more by frame " << last << ", which traced " << watch.events
                << " events";
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PlayedByNobodyAndByTheAutopilot, SteadyFrames, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Autopilot") : std::string("Idle");
                         });

}  // namespace
