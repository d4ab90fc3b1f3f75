/*
 * Checks coroutine routines owned by a component: when they start, when a wait lets them go on,
 * and what ends them. A routine runs inside start_routine up to its first wait and is then resumed
 * by later frames, by count or by game time. The sample routines write labelled lines to the
 * shared log, and the harness filters out the Recorder's own lines so that the order of the rest
 * can be compared. A routine's life hangs on its object being active and present, not on the
 * component being enabled.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::Routine;
using engine::SceneObject;
using Lines = std::vector<std::string>;

// Between frames this is the number of the last frame run, so a routine started right after the
// harness is built notes 0.
std::string frame_now(engine::Runtime& runtime) { return std::to_string(runtime.time().frame_count()); }

// Coroutines take what they use by value or as a reference to something that
// outlives them: the runtime, or the component that owns them.
Routine ticker(engine::Runtime& runtime, std::string label) {
    // The loop never ends by itself; each turn gives control back at the wait, and the routine
    // stops only when it is ended from outside.
    for (;;) {
        note(runtime, label + " " + frame_now(runtime));
        co_await engine::next_frame();
    }
}

// A wait of 0 seconds still suspends: the nested test expects "waiting in 0" and then "woke in 1".
Routine waiter(engine::Runtime& runtime, float seconds) {
    note(runtime, "waiting in " + frame_now(runtime));
    co_await engine::wait_seconds(seconds);
    note(runtime, "woke in " + frame_now(runtime));
}

Routine hide_own_object(engine::Component& owner) {
    co_await engine::next_frame();
    note(owner.runtime(), "hiding");
    owner.object().set_active(false);
    note(owner.runtime(), "hidden");  // runs on to the next wait
    co_await engine::next_frame();
    // The expected log never holds this line, since the routine is ended at the wait above it.
    note(owner.runtime(), "resumed after hiding");
}

// The flag picks where the exception comes out: within start_routine itself, or in a later frame
// when the routine is resumed.
Routine failing(bool before_first_wait) {
    if (!before_first_wait) co_await engine::next_frame();
    throw std::runtime_error("the routine gave up");
}

Routine nested(engine::Component& owner) {
    note(owner.runtime(), "outer begins");
    // The inner routine runs to its own wait inside this call, so "waiting in" is logged before
    // "outer goes on".
    owner.start_routine(waiter(owner.runtime(), 0.0f));
    note(owner.runtime(), "outer goes on");
    co_await engine::next_frame();
    note(owner.runtime(), "outer ends");
}

// Runner is placed below Parent so that tests can also switch off or destroy an ancestor. Waking
// Parent wakes Runner with it, and clearing the log afterwards removes the waking hooks.
struct RoutineHarness {
    RoutineHarness() : h(engine_data("frame")) {
        h.runtime.boot("Empty");
        h.frames(1);
        SceneObject& parent = h.runtime.world().create("Parent");
        SceneObject& object = h.runtime.world().create("Runner", &parent);
        owner = &object.add_component<Recorder>();
        owner->name = "R";
        h.runtime.world().wake(parent);
        h.log().clear();
    }
    // Only what the routines noted.
    Lines routine_lines() {
        // Lines are told apart by their start, so a routine's label must not begin with "R." or
        // "frame ".
        Lines kept;
        for (const std::string& line : h.log())
            if (!line.starts_with("R.") && !line.starts_with("frame ")) kept.push_back(line);
        return kept;
    }
    EngineHarness h;
    Recorder* owner = nullptr;
};

TEST(Routines, RunAtOnceToTheirFirstWait) {
    RoutineHarness r;
    note(r.h.runtime, "before");
    r.owner->start_routine(nested(*r.owner));
    note(r.h.runtime, "after");
    r.h.frames(2);
    // In frame 1 the outer routine goes on before the inner one, although the inner one reached
    // its wait first.
    EXPECT_EQ(r.routine_lines(),
              (Lines{"before", "outer begins", "waiting in 0", "outer goes on", "after", "outer ends", "woke in 1"}));
}

TEST(Routines, NextFrameResumesExactlyOneFrameLater) {
    RoutineHarness r;
    // An extra frame moves the start to frame 1, so the first tick proves the immediate run and
    // the next three the one-frame step.
    r.h.frames(1);
    r.owner->start_routine(ticker(r.h.runtime, "tick"));
    r.h.frames(3);
    EXPECT_EQ(r.routine_lines(), (Lines{"tick 1", "tick 2", "tick 3", "tick 4"}));
}

TEST(Routines, WaitSecondsCountsGameTimeAndStandsStillAtTimeScaleZero) {
    RoutineHarness r;
    r.owner->start_routine(waiter(r.h.runtime, 0.1f));  // at game time 0: due at 0.1, frame 6
    r.h.frames(3);
    r.h.runtime.time().set_time_scale(0.0f);
    // Frames 1 to 3 bring game time to 0.05 s, and frames 4 to 33 add nothing. Three more frames,
    // 34 to 36, reach the 0.1 s that is due.
    r.h.frames(30);
    EXPECT_EQ(r.routine_lines(), (Lines{"waiting in 0"}));
    r.h.runtime.time().set_time_scale(1.0f);
    r.h.frames(10);
    EXPECT_EQ(r.routine_lines(), (Lines{"waiting in 0", "woke in 36"}));
}

struct EndCase {
    const char* name;
    std::function<void(EngineHarness&, Recorder&)> act;
    Lines expected;  // started after frame 0, acted on after frame 1, then frames 2 to 4
};

// The action comes between frames 1 and 2, so a routine that ends at once never gets its tick for
// frame 2.
const Lines ends_at_once{"tick 0", "tick 1"};
// Destruction waits for the end of the frame; the routine takes its turn before.
const Lines ends_with_the_frame{"tick 0", "tick 1", "tick 2"};
const Lines goes_on{"tick 0", "tick 1", "tick 2", "tick 3", "tick 4"};

class RoutineOwnership : public ::testing::TestWithParam<EndCase> {};

TEST_P(RoutineOwnership, ARoutineEndsWithItsObjectsPresence) {
    RoutineHarness r;
    r.owner->start_routine(ticker(r.h.runtime, "tick"));
    r.h.frames(1);
    GetParam().act(r.h, *r.owner);
    r.h.frames(2);
    // A destroyed Runner is not found and there is nothing to bring back. An inactive one is still
    // found by path, and both it and Parent are switched on, because either may be what the case
    // turned off.
    if (SceneObject* runner = r.h.runtime.world().find_by_path("/Parent/Runner")) {
        // Coming back does not bring an ended routine back.
        runner->set_active(true);
        r.h.object("/Parent").set_active(true);
        // This is frame 4, where a routine wrongly brought back would tick again and one that was
        // never ended ticks as usual.
        r.h.frames(1);
    }
    EXPECT_EQ(r.routine_lines(), GetParam().expected);
    EXPECT_TRUE(r.h.errors().empty()) << r.h.trace.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineOwnership,
    ::testing::Values(
        EndCase{"DeactivateObject", [](EngineHarness&, Recorder& c) { c.object().set_active(false); }, ends_at_once},
        EndCase{"DeactivateParent", [](EngineHarness& h, Recorder&) { h.object("/Parent").set_active(false); },
                ends_at_once},
        EndCase{"DestroyObject", [](EngineHarness& h, Recorder& c) { h.runtime.destroy(c.object()); },
                ends_with_the_frame},
        EndCase{"DestroyParent", [](EngineHarness& h, Recorder&) { h.runtime.destroy(h.object("/Parent")); },
                ends_with_the_frame},
        // Disabling the component alone keeps its routines running...
        EndCase{"DisableComponent", [](EngineHarness&, Recorder& c) { c.set_enabled(false); }, goes_on},
        // ...but its object going inactive still ends them.
        EndCase{"DisableThenDeactivate",
                [](EngineHarness&, Recorder& c) {
                    // The order matters: the component is already disabled when its object goes,
                    // so the ending cannot depend on the component changing from enabled to
                    // disabled.
                    c.set_enabled(false);
                    c.object().set_active(false);
                },
                ends_at_once},
        EndCase{"StopAll", [](EngineHarness&, Recorder& c) { c.stop_all_routines(); }, ends_at_once}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Routines, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    RoutineHarness r;
    r.owner->start_routine(hide_own_object(*r.owner));
    // Started second and so due second: in frame 1 the first routine hides the object before this
    // one's turn, and "tick 1" never comes.
    r.owner->start_routine(ticker(r.h.runtime, "tick"));
    r.h.frames(4);
    EXPECT_EQ(r.routine_lines(), (Lines{"tick 0", "hiding", "hidden"}))
        << "the other routine of the component, due later in the same frame, ends too";
    EXPECT_EQ(r.h.runtime.routines().running(), 0u);
    EXPECT_TRUE(r.h.errors().empty()) << r.h.trace.text();
}

TEST(Routines, StopRoutineEndsOnlyThatOne) {
    RoutineHarness r;
    const engine::RoutineId first = r.owner->start_routine(ticker(r.h.runtime, "a"));
    r.owner->start_routine(ticker(r.h.runtime, "b"));
    r.h.frames(1);
    // Both routines belong to the same component, so the id has to pick out the one to end.
    r.owner->stop_routine(first);
    r.h.frames(1);
    EXPECT_EQ(r.routine_lines(), (Lines{"a 0", "b 0", "a 1", "b 1", "b 2"}));
}

class FailingRoutine : public ::testing::TestWithParam<bool> {};

TEST_P(FailingRoutine, IsLoggedAsAnErrorAndTheGameGoesOn) {
    RoutineHarness r;
    // When the routine fails before its first wait, the exception must not leave this call, or the
    // ticker below would not be started.
    r.owner->start_routine(failing(GetParam()));
    r.owner->start_routine(ticker(r.h.runtime, "tick"));
    r.h.frames(2);
    const Lines errors = r.h.errors();
    ASSERT_EQ(errors.size(), 1u) << r.h.trace.text();
    EXPECT_NE(errors[0].find("Recorder on /Parent/Runner: routine failed: the routine gave up"), std::string::npos)
        << errors[0];
    EXPECT_EQ(r.routine_lines(), (Lines{"tick 0", "tick 1", "tick 2"}));
    // The failed routine is no longer counted; the one left is the ticker.
    EXPECT_EQ(r.h.runtime.routines().running(), 1u);
}

INSTANTIATE_TEST_SUITE_P(When, FailingRoutine, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BeforeItsFirstWait" : "AfterAWait"; });

TEST(Routines, CannotStartOnAnInactiveObject) {
    RoutineHarness r;
    r.owner->object().set_active(false);
    // Zero is the id for "not started". The coroutine object is made before start_routine can
    // refuse it, yet no tick is logged, so its body runs only once it has been accepted.
    EXPECT_EQ(r.owner->start_routine(ticker(r.h.runtime, "tick")), 0u);
    r.h.frames(2);
    EXPECT_TRUE(r.routine_lines().empty());
    ASSERT_EQ(r.h.errors().size(), 1u);
    EXPECT_NE(r.h.errors()[0].find("Recorder on /Parent/Runner: routine not started"), std::string::npos);
}

}  // namespace
}  // namespace engine_test
