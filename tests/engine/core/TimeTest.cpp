/*
 * Steps the engine's clock frame by frame and compares it with times, ticks and step counts worked
 * out separately. The first two tests drive a Time on its own, where the first begin_frame opens
 * frame 0 at time 0 and each later one advances by a frame at the current rate. The last test
 * boots a runtime and checks that a routine, a timer and a delayed destruction with the same delay
 * all take effect in the same expected frame. Each case builds its own clock or harness, so no
 * time carries over between cases.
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

// The expected values are totals over all the stretches, which run one after another on the same
// clock.
struct ClockCase {
    std::string name;
    std::vector<Stretch> stretches;
    double time;           // scaled, after all of them
    double unscaled_time;
    // Steps follow scaled time at 50 a second: 100 s give 5000, and a stretch at scale 0 gives
    // none.
    std::int64_t fixed_steps;
};

TEST(Time, FrameTimesAreExactWhateverTheNumberOfFramesAndTheChangesOfScaleAndRate) {
    // In the scale case each stretch of 600 frames lasts 10 real seconds, giving 10, 5, 0 and 20
    // scaled ones: 35 s and 1750 steps against 40 s unscaled. The last row widens 1.2f to double
    // before multiplying, so it expects the value the float really has and not 1.2.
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
            // Fixed steps are drained in the frame that makes them due. A frame at 30 fps spans
            // 1.67 steps, so it yields one or two, while at 1000 fps a step comes once in 20
            // frames.
            for (std::int64_t i = 0; i < stretch.frames; ++i) {
                // Read after the rate is set and before the frame begins, so the prediction must
                // already use the new rate.
                const double expected_next = time.next_unscaled_time();
                time.begin_frame();
                ASSERT_EQ(time.unscaled_time(), expected_next);
                while (time.take_fixed_step()) ++fixed_steps;
            }
        }
        // Exact equality is intended: a clock that added a rounded 1/60 each frame would drift and
        // fail here.
        EXPECT_EQ(time.time(), row.time);
        EXPECT_EQ(time.unscaled_time(), row.unscaled_time);
        EXPECT_EQ(fixed_steps, row.fixed_steps);
        // The expected product is itself rounded, so this one gets a small tolerance.
        EXPECT_NEAR(time.fixed_time(), static_cast<double>(row.fixed_steps) * engine::Time::fixed_delta_time, 1e-9);
    }
}

// The device clock reads these ticks: every frame's, at any rate, is the
// exact count of 100 ns since time 0, rounded down, also after a change of
// rate.
TEST(Time, UnscaledTicksAreTheExactCountOfTheFramesAtEveryRate) {
    struct TickCase {
        int frame_rate;
        // Ascending, because the loop below only steps forward. Many do not divide evenly: at 30
        // fps frame 1 is 333,333 ticks and frame 3 is 1,000,000, where adding up rounded frames
        // would give 999,999.
        std::vector<std::int64_t> frames;
    };
    const TickCase cases[] = {
        {30, {1, 2, 3, 29, 30, 31, 100, 3001, 216001}},
        {50, {1, 7, 13, 41, 57, 89, 123, 1234, 86401, 4320001}},
        {60, {1, 5, 7, 59, 61, 6001, 216007}},
        {1000, {1, 3, 7, 999, 1001, 123457, 3600001}},
    };
    for (const TickCase& row : cases) {
        const engine::Trace trace;
        engine::Time time{trace};
        time.set_target_frame_rate(row.frame_rate);
        time.begin_frame();
        EXPECT_EQ(time.unscaled_ticks(), 0u);
        std::int64_t frame = 0;
        for (const std::int64_t wanted : row.frames) {
            while (frame < wanted) {
                time.begin_frame();
                ++frame;
            }
            SCOPED_TRACE(std::to_string(row.frame_rate) + " fps, frame " + std::to_string(frame));
            // Multiplying before dividing rounds only once. The largest product here, about
            // 4.3e13, fits easily in 64 bits.
            const auto exact = static_cast<std::uint64_t>(frame) * engine::Time::ticks_per_second /
                               static_cast<std::uint64_t>(row.frame_rate);
            EXPECT_EQ(time.unscaled_ticks(), exact);
        }
    }
    // 60 frames at 60 fps, then 41 at 50: one second, then 0.82 s more.
    const engine::Trace trace;
    engine::Time time{trace};
    time.begin_frame();
    for (int i = 0; i < 60; ++i) time.begin_frame();
    time.set_target_frame_rate(50);
    // Each frame at 50 fps adds 200,000 ticks, so 41 of them add 8,200,000 to the first second's
    // 10,000,000.
    for (int i = 0; i < 41; ++i) time.begin_frame();
    EXPECT_EQ(time.unscaled_ticks(), 18'200'000u);
}

// The routine keeps a reference to the runtime across its wait, so the runtime must outlive it.
engine::Routine wait_then_note(engine::Runtime& runtime, float seconds) {
    co_await engine::wait_seconds(seconds);
    note(runtime, "woke");
}

struct DueCase {
    std::string name;
    float delay;
    // The delay times 60, as 0.45 * 60 = 27. Floats miss these times slightly: 0.3f is a little
    // above 0.3, so a plain comparison with the time of frame 18 would make it due in frame 19.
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
        // Turns false once the object is destroyed, which is how the loop notices. The plain
        // reference must not be used after that.
        const engine::Ref<engine::SceneObject> watched = &doomed;
        recorder.start_routine(wait_then_note(h.runtime, row.delay));
        recorder.invoke("Ping", row.delay);
        h.runtime.destroy(doomed, row.delay);
        ASSERT_EQ(h.runtime.time().frame_count(), 0);

        std::int64_t woke = -1, pinged = -1, destroyed = -1;
        // Runs five frames past the expected one, so a late event reports its real frame, and -1
        // means that it did not come in that time.
        while (h.runtime.time().frame_count() < row.frame + 5) {
            // Cleared before every step, so the lines found afterwards belong to the frame just
            // stepped.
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
