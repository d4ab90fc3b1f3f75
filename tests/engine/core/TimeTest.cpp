/*
 * Checks that game time does not drift and that delays end in the right frame. The first test
 * drives a bare Time through stretches of frames, draining the fixed steps after each begin_frame,
 * and compares the totals exactly. The second boots a whole runtime and gives a routine, a timer
 * and a delayed destruction the same delay, then steps frames until each has happened. Both count
 * from frame 0 at time 0.
 */
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/trace/Trace.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

// One stretch of frames at a frame rate and a time scale.
struct Stretch {
    int frame_rate;
    float time_scale;
    std::int64_t frames;
};

struct ClockCase {
    std::string name;
    std::vector<Stretch> stretches;
    double time;           // scaled, after all of them
    double unscaled_time;
    // There are 50 steps to a second of scaled time: 100 s give 5000, and the scale changes give
    // (10 + 5 + 20) * 50 = 1750.
    std::int64_t fixed_steps;
};

TEST(Time, FrameTimesAreExactWhateverTheNumberOfFramesAndTheChangesOfScaleAndRate) {
    const ClockCase cases[] = {
        {"6000 frames at 60", {{60, 1.0f, 6000}}, 100.0, 100.0, 5000},
        {"an hour at 60", {{60, 1.0f, 216000}}, 3600.0, 3600.0, 180000},
        {"30 fps", {{30, 1.0f, 3000}}, 100.0, 100.0, 5000},
        {"144 fps", {{144, 1.0f, 14400}}, 100.0, 100.0, 5000},
        {"1000 fps", {{1000, 1.0f, 100000}}, 100.0, 100.0, 5000},
        {"scale changes",
         {{60, 1.0f, 600}, {60, 0.5f, 600}, {60, 0.0f, 600}, {60, 2.0f, 600}},
         10.0 + 5.0 + 0.0 + 20.0,
         40.0,
         (10 + 5 + 20) * 50},
        {"rate changes", {{60, 1.0f, 600}, {30, 1.0f, 300}, {50, 1.0f, 500}}, 30.0, 30.0, 1500},
        {"a scale that floats cannot hold", {{60, 1.2f, 6000}}, 100.0 * static_cast<double>(1.2f), 100.0, 6000},
    };
    for (const ClockCase& row : cases) {
        SCOPED_TRACE(row.name);
        const engine::Trace trace;
        engine::Time time{trace};
        time.begin_frame();  // frame 0, at time 0
        std::int64_t fixed_steps = 0;
        for (const Stretch& stretch : row.stretches) {
            time.set_target_frame_rate(stretch.frame_rate);
            time.set_time_scale(stretch.time_scale);
            for (std::int64_t i = 0; i < stretch.frames; ++i) {
                // Read after the new rate and scale are set and before the frame begins, so the
                // forecast must already allow for them.
                const double expected_next = time.next_unscaled_time();
                time.begin_frame();
                ASSERT_EQ(time.unscaled_time(), expected_next);
                while (time.take_fixed_step()) ++fixed_steps;
            }
        }
        // Compared without a tolerance: adding a rounded 1/60 frame after frame would drift and
        // fail here.
        EXPECT_EQ(time.time(), row.time);
        EXPECT_EQ(time.unscaled_time(), row.unscaled_time);
        EXPECT_EQ(fixed_steps, row.fixed_steps);
        EXPECT_NEAR(time.fixed_time(), static_cast<double>(row.fixed_steps) * engine::Time::fixed_delta_time, 1e-9);
    }
}

engine::Routine wait_then_note(engine::Runtime& runtime, float seconds) {
    co_await engine::wait_seconds(seconds);
    note(runtime, "woke");
}

struct DueCase {
    std::string name;
    float delay;
    // The delay times 60: 0.3 s is frame 18. As a float, 0.3f is slightly more than 0.3, so
    // comparing it directly with 18/60 would fire a frame late.
    std::int64_t frame;  // at 60 fps, from game time 0
};

TEST(Time, FloatDelaysFallDueInTheFrameAtTheirTimeForRoutinesTimersAndDestruction) {
    const DueCase cases[] = {
        {"0.2 s", 0.2f, 12}, {"0.3 s", 0.3f, 18}, {"0.45 s", 0.45f, 27},
        {"0.7 s", 0.7f, 42}, {"1.1 s", 1.1f, 66}, {"5.1 s", 5.1f, 306},
    };
    for (const DueCase& row : cases) {
        SCOPED_TRACE(row.name);
        EngineHarness h(engine_data("frame"));
        h.runtime.boot("Empty");
        h.frames(1);
        engine::SceneObject& host = h.runtime.world().create("Host");
        auto& recorder = host.add_component<Recorder>();
        recorder.name = "R";
        engine::SceneObject& doomed = h.runtime.world().create("Doomed");
        h.runtime.world().wake(host);
        h.runtime.world().wake(doomed);
        // Destruction writes no line the loop looks for, so it is seen by this reference turning
        // false.
        const engine::Ref<engine::SceneObject> watched = &doomed;
        recorder.start_routine(wait_then_note(h.runtime, row.delay));
        recorder.invoke("Ping", row.delay);
        h.runtime.destroy(doomed, row.delay);
        // The delays start now; from a later frame, every expected number would shift.
        ASSERT_EQ(h.runtime.time().frame_count(), 0);

        std::int64_t woke = -1, pinged = -1, destroyed = -1;
        // Five frames past the due one, so that a late event reports its real frame instead of -1.
        while (h.runtime.time().frame_count() < row.frame + 5) {
            // Cleared before each step, so whatever is found in the log belongs to this frame.
            h.log().clear();
            h.runtime.step_frame();
            const std::int64_t frame = h.runtime.time().frame_count();
            for (const std::string& line : h.log()) {
                if (line == "woke" && woke < 0) woke = frame;
                if (line == "R.ping" && pinged < 0) pinged = frame;
            }
            if (!watched && destroyed < 0) destroyed = frame;
        }
        EXPECT_EQ(woke, row.frame);
        EXPECT_EQ(pinged, row.frame);
        EXPECT_EQ(destroyed, row.frame);
    }
}

}  // namespace
}  // namespace engine_test
