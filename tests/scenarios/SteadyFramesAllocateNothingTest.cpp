// Every scene of the build, once past its first second, runs its frames
// without touching the heap: what a frame needs is made when the scene
// loads. New scenes of the build list are covered as they are added.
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

// At the default 60 frames per second, frames L..L+60 of a scene loaded in
// frame L are its first second.
constexpr std::int64_t first_second_frames = 60;
constexpr std::int64_t window_frames = 120;
// A scene that hands over to another (the splash) is measured in the one it
// hands over to; one that never settles fails.
constexpr int most_handovers = 4;

TEST(SteadyFrames, EveryBuiltSceneAllocatesNothingAfterItsFirstSecond) {
    const std::vector<std::string> scenes = TestRuntime().content.build_list();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        TestRuntime game;
        game.runtime.trace().remove_writer(game.trace);
        SceneWatch watch;
        game.runtime.trace().add_writer(watch);
        game.boot(scene);
        for (int handovers = 0;; ++handovers) {
            ASSERT_LE(handovers, most_handovers) << scene << " never stays in one scene for a whole window";
            while (game.runtime.time().frame_count() < watch.loaded_in_frame + first_second_frames) game.frames(1);
            const std::int64_t first = game.runtime.time().frame_count() + 1;
            const std::int64_t loads = watch.loads;
            watch.events = 0;
            const std::int64_t before = testing_support::allocations_on_this_thread();
            game.frames(window_frames);
            const std::int64_t allocated = testing_support::allocations_on_this_thread() - before;
            if (watch.loads != loads) continue;
            EXPECT_EQ(allocated, 0) << scene << " (measured in " << game.runtime.scenes().current_name()
                                    << ") allocated " << allocated << " times in frames " << first << ".."
                                    << first + window_frames - 1 << ", which traced " << watch.events << " events";
            break;
        }
    }
}

}  // namespace
