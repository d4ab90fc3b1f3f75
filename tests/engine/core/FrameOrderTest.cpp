#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/binding/FieldCodec.h"
#include "engine/core/Routine.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/ScriptedInput.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::Binder;
using engine::ClassRegistry;
using Lines = std::vector<std::string>;

// The line is taken by value because the coroutine outlives the call: a reference to the caller's
// temporary would dangle after the first suspension. The runtime is held by reference and must
// outlive the routine.
engine::Routine note_next_frame(engine::Runtime& runtime, std::string line) {
    co_await engine::next_frame();
    note(runtime, std::move(line));
}

class Marker : public engine::Component {
    ENGINE_COMPONENT(Marker, engine::Component)
public:
    static void bind(Binder<Marker>& b) { b.field("value", &Marker::value); }
    // Printing the value shows whether the field was already set: 0 here would mean awake ran
    // before the content was applied.
    void awake() override { engine_test::note(runtime(), "Marker.awake " + std::to_string(value)); }
    std::int32_t value = 0;
};

// Reports in its awake what it can see of the rest of the scene.
class Finder : public engine::Component {
    ENGINE_COMPONENT(Finder, engine::Component)
public:
    static void bind(Binder<Finder>& b) { b.field("target", &Finder::target); }
    void awake() override {
        // A failed lookup is printed as "missing" or -1, so the log line tells which one failed.
        // The target reference has no such fallback and must be set by the scene.
        engine::SceneObject* last = runtime().find("Last");
        Marker* first_marker = runtime().find_object_of_type<Marker>();
        note(runtime(), "Finder.awake name=" + std::string(last ? "found" : "missing") +
                            " type=" + std::to_string(first_marker ? first_marker->value : -1) +
                            " ref=" + std::to_string(target->value) +
                            " inactive=" + std::string(runtime().find("Middle") ? "found" : "missing"));
    }
    engine::Ref<Marker> target;
};

// Deactivates its own object from its awake.
class Hider : public Recorder {
    ENGINE_COMPONENT(Hider, Recorder)
public:
    void awake() override {
        // The base call comes first so that the awake line is in the log before the object goes
        // inactive.
        Recorder::awake();
        object().set_active(false);
    }
};

// Instantiates `probe` once, at (1, 2, 3), from the hook named by `phase`.
class Spawner : public engine::Component {
    ENGINE_COMPONENT(Spawner, engine::Component)
public:
    void start() override { spawn_in("start"); }
    void fixed_update() override { spawn_in("fixed"); }
    void update() override { spawn_in("update"); }
    void late_update() override { spawn_in("late"); }

    const engine::Template* probe = nullptr;
    std::string phase;
    bool under_self = false;

private:
    void spawn_in(const char* hook) {
        // The hook names compared here are the short ones, "start", "fixed", "update" and "late";
        // with another phase nothing is ever spawned. The flag limits hooks that run every frame
        // to a single copy.
        if (spawned || phase != hook) return;
        spawned = true;
        note(runtime(), "spawn");
        runtime().instantiate(*probe, {1, 2, 3}, engine::Quat::identity(), under_self ? &object() : nullptr);
    }
    bool spawned = false;
};

// A Recorder whose update notes "<name>.acts" instead and may then disable
// another component, destroy another object at once, or throw.
class Actor : public Recorder {
    ENGINE_COMPONENT(Actor, Recorder)
public:
    void update() override {
        note("acts");
        if (disables != nullptr) disables->set_enabled(false);
        if (destroys != nullptr) runtime().world().destroy_now(*destroys);
        if (fails) throw std::runtime_error("it broke");
    }
    engine::Component* disables = nullptr;
    engine::SceneObject* destroys = nullptr;
    bool fails = false;
};

void add_classes(ClassRegistry& registry) {
    registry.add<Marker>();
    registry.add<Finder>();
    registry.add<Hider>();
    registry.add<Spawner>();
    registry.add<Actor>();
}

// The harness is returned as a temporary, so it is built directly in the caller's variable. Its
// runtime already holds the trace writer registered in the constructor, and that writer must not
// change its address.
EngineHarness harness() { return EngineHarness(engine_data("frame"), add_classes); }

// The lines of `lines` that end with ".<hook>", as the names before the dot.
Lines names_for(const Lines& lines, const std::string& hook, std::size_t count) {
    // Cutting the hook and its dot off "ME.update" leaves 9 - 6 - 1 = 2 characters, "ME". The
    // limit on the number of names lets a caller look at the first round only, although the log
    // covers several frames.
    Lines names;
    for (const std::string& line : lines)
        if (line.ends_with("." + hook) && names.size() < count)
            names.push_back(line.substr(0, line.size() - hook.size() - 1));
    return names;
}

TEST(FrameOrder, OneFrameRunsEveryStepInOrder) {
    EngineHarness h = harness();
    // Due in frame 2 (unscaled time 0.033), after the scene switch of that frame.
    ASSERT_EQ(h.runtime.input().add_call("0.03:/Fresh#Recorder.Say=input"), std::nullopt);
    h.runtime.boot("Order");
    // Frames 0 and 1 pass here, so the step under test is frame 2, the first whose game time,
    // 0.033 s, covers a fixed step of 0.02 s.
    h.frames(2);

    Recorder& driver = h.component<Recorder>("/Driver");
    h.runtime.post([&h] { note(h.runtime, "posted"); });
    h.runtime.scenes().load_async("OrderNext");
    // Without this the driver and its child would go with the old scene, and the D and C lines of
    // the later steps would be missing.
    h.runtime.keep_across_loads(h.object("/Driver"));
    driver.start_routine(note_next_frame(h.runtime, "routine"));
    // Both delays of 0.01 s are shorter than one frame of 0.017 s, so the ping and the destruction
    // of Doomed fall due in the very next step.
    driver.invoke("Ping", 0.01f);
    h.runtime.destroy(h.object("/Driver/Doomed"), 0.01f);
    h.log().clear();
    // Stepping directly, not through frames(), keeps a "frame 2" label out of the expected list.
    h.runtime.step_frame();

    EXPECT_EQ(h.log(), (Lines{"posted",                                    // posted tasks
                              "A.on_disable", "A.on_destroy",              // scene switch: the old scene goes,
                              "B.awake",      "B.on_enable",               // the new one wakes
                              "B.start",                                   // start, before the first fixed step
                              "D.fixed",      "C.fixed",      "B.fixed",   // the one fixed step of this frame
                              "B.say input",                               // scripted input
                              "D.update",     "C.update",     "B.update",  // update
                              "routine",      "D.ping",                    // routines, then invoke timers
                              "D.late",       "C.late",       "B.late",    // late update
                              "C.on_disable", "C.on_destroy"}));           // end-of-frame destruction
}

TEST(FrameOrder, FixedStepsFollowScaledTime) {
    EngineHarness h = harness();
    h.runtime.boot("OrderNext");
    h.frames(7);
    // 1/60 s frames feed 0.02 s steps: none until the accumulator holds one.
    Lines fixed_frames;
    // Remembers the latest label, so each fixed step is booked under the frame it ran in.
    std::string frame;
    for (const std::string& line : h.log()) {
        if (line.starts_with("frame ")) frame = line;
        if (line == "B.fixed") fixed_frames.push_back(frame);
    }
    // Frame 2 has gathered 0.033 s, runs one step and keeps 0.013. Each later frame adds 0.017 and
    // spends 0.020, so the rest shrinks to 0.010, 0.007, 0.003 and, in frame 6, to nothing.
    EXPECT_EQ(fixed_frames, (Lines{"frame 2", "frame 3", "frame 4", "frame 5", "frame 6"}));

    // At scale 0 frames add no game time, and what is left in the accumulator is less than one
    // step.
    h.runtime.time().set_time_scale(0.0f);
    h.log().clear();
    h.frames(10);
    EXPECT_TRUE(names_for(h.log(), "fixed", 1).empty()) << "no fixed step runs at time scale 0";
    EXPECT_EQ(names_for(h.log(), "update", 20).size(), 10u) << "update still runs every frame";
}

TEST(FrameOrder, PostedTasksRunAtTheStartOfTheNextFrameAndMayFail) {
    EngineHarness h = harness();
    h.runtime.boot("OrderNext");
    h.frames(1);
    std::thread worker([&h] {
        h.runtime.post([&h] { note(h.runtime, "first"); });
        h.runtime.post([] { throw std::runtime_error("the callback broke"); });
        h.runtime.post([&h] {
            note(h.runtime, "third");
            h.runtime.post([&h] { note(h.runtime, "posted by a task"); });
        });
    });
    // Joining before the next frame guarantees that all three tasks are queued when frame 1
    // begins. The tasks themselves write to the log from the thread that steps the frames, not
    // from the worker.
    worker.join();
    h.log().clear();
    h.frames(2);
    // The throwing task leaves no line and does not stop the third one. The task posted from
    // inside a task waits for frame 2 and does not join the batch being run. B.fixed is absent
    // from frame 1 because 0.017 s is still short of a step.
    EXPECT_EQ(h.log(), (Lines{"frame 1", "first", "third", "B.update", "B.late", "frame 2", "posted by a task",
                              "B.fixed", "B.update", "B.late"}));
    const Lines errors = h.errors();
    ASSERT_EQ(errors.size(), 1u) << h.trace.text();
    EXPECT_NE(errors[0].find("Posted task failed: the callback broke"), std::string::npos) << errors[0];
}

TEST(FrameOrder, ExecutionOrderGovernsEveryStepThenCreationOrder) {
    EngineHarness h = harness();
    h.runtime.boot("Priority");
    // Three frames are needed because the first fixed step comes in frame 2; with fewer, the
    // "fixed" list would be empty.
    h.frames(3);
    const Lines expected{"E", "ME", "P", "L", "ML"};
    for (const std::string hook : {"awake", "on_enable", "start", "fixed", "update", "late"})
        EXPECT_EQ(names_for(h.log(), hook, 5), expected) << hook;
    // Index 0 is the "frame 0" label, so the four lines after it are the first two components to
    // wake.
    EXPECT_EQ(Lines(h.log().begin() + 1, h.log().begin() + 5),
              (Lines{"E.awake", "E.on_enable", "ME.awake", "ME.on_enable"}))
        << "each component gets on_enable right after its awake";

    // Activation wakes a tree by order as well.
    h.log().clear();
    h.object("/Crate").set_active(true);
    EXPECT_EQ(h.log(), (Lines{"CE.awake", "CE.on_enable", "CL.awake", "CL.on_enable"}));

    // A component that starts later still takes its place by order.
    h.runtime.instantiate(*h.content.find_template("EarlyProbe"), {}, engine::Quat::identity());
    // The copy is woken between frames and starts in this one. The log is cleared afterwards so
    // that the next frame shows the settled order, with X among the earlier components and not at
    // the end.
    h.frames(1);
    h.log().clear();
    h.frames(1);
    EXPECT_EQ(names_for(h.log(), "update", 8), (Lines{"E", "ME", "CE", "X", "P", "L", "ML", "CL"}));
}

// Frame lists are walked a class at a time over runs of neighbours of one
// class; what happens inside a run must look as it does component by component.
struct Frame {
    Frame() {
        h.runtime.boot("Empty");
        h.frames(1);
    }
    // A new object named `name` with one component of class C, awake.
    template <class C>
    C& add(const std::string& name) {
        engine::SceneObject& object = h.runtime.world().create(name);
        C& component = object.add_component<C>();
        component.name = name;
        h.runtime.world().wake(object);
        return component;
    }
    // The updates of one frame, as "<name>.update" or "<name>.acts": which
    // class's update ran shows.
    Lines updates() {
        h.log().clear();
        h.frames(1);
        Lines found;
        for (const std::string& line : h.log())
            if (line.ends_with(".update") || line.ends_with(".acts")) found.push_back(line);
        return found;
    }
    EngineHarness h = harness();
};

TEST(FrameLists, ClassesTakeTurnsInCreationOrderAndAFailureDisablingOrDestroyingStopsNoOneElse) {
    Frame f;
    f.add<Actor>("a1");
    f.add<Actor>("a2").fails = true;
    Actor& a3 = f.add<Actor>("a3");
    a3.disables = &f.add<Actor>("a4");
    f.add<Recorder>("r1");
    Actor& a5 = f.add<Actor>("a5");
    a5.destroys = &f.add<Actor>("a6").object();
    f.add<Early>("e1");
    f.add<Actor>("a7");

    const Lines each_frame{"e1.update", "a1.acts", "a2.acts", "a3.acts", "r1.update", "a5.acts", "a7.acts"};
    EXPECT_EQ(f.updates(), each_frame);
    EXPECT_EQ(f.updates(), each_frame);
    const Lines errors = f.h.errors();
    ASSERT_EQ(errors.size(), 2u) << f.h.trace.text();
    EXPECT_NE(errors[0].find("Actor on /a2 update: it broke"), std::string::npos) << errors[0];

    // Newcomers join by order: amid the list, at the end of a run, after it.
    f.add<Early>("e2");
    f.add<Actor>("a8");
    f.add<Recorder>("r2");
    f.add<Late>("l1");
    f.add<Actor>("a9");
    f.h.frames(1);
    EXPECT_EQ(f.updates(), (Lines{"e1.update", "e2.update", "a1.acts", "a2.acts", "a3.acts", "r1.update", "a5.acts",
                                  "a7.acts", "a8.acts", "r2.update", "a9.acts", "l1.update"}));
}

TEST(FrameLists, KeepTheirOrderWhenTheDestroyedAreSweptOut) {
    Frame f;
    std::vector<engine::SceneObject*> objects;
    auto recorded = [](int i) { return i % 3 == 2; };
    for (int i = 0; i < 300; ++i) {
        const std::string name = std::to_string(i);
        objects.push_back(recorded(i) ? &f.add<Recorder>(name).object() : &f.add<Actor>(name).object());
    }
    f.h.frames(1);
    // Enough go at once that the lists are swept, and with them whole runs.
    Lines expected;
    for (int i = 0; i < 300; ++i) {
        if (i % 4 == 0 || (i >= 100 && i < 130))
            f.h.runtime.destroy(*objects[static_cast<std::size_t>(i)]);
        else
            expected.push_back(std::to_string(i) + (recorded(i) ? ".update" : ".acts"));
    }
    f.h.frames(1);
    f.add<Actor>("new");
    f.h.frames(1);
    expected.push_back("new.acts");
    EXPECT_EQ(f.updates(), expected);
}

// Objects made one after another put their components side by side in the
// class's pool, and a long run of them is walked through the pool; once the
// destroyed are swept out, newcomers fill the gaps in any order of address.
TEST(FrameLists, RunsWalkedThroughThePoolKeepTheListsOrderAcrossGapsAndFailures) {
    Frame f;
    std::vector<Actor*> actors;
    for (int i = 0; i < 200; ++i) actors.push_back(&f.add<Actor>(std::to_string(i)));
    actors[5]->fails = true;
    actors[8]->disables = actors[9];
    actors[12]->destroys = &actors[13]->object();
    auto acts = [](int i) { return std::to_string(i) + ".acts"; };
    Lines expected;
    for (int i = 0; i < 200; ++i)
        if (i != 9 && i != 13) expected.push_back(acts(i));
    EXPECT_EQ(f.updates(), expected);
    const Lines errors = f.h.errors();
    ASSERT_EQ(errors.size(), 1u) << f.h.trace.text();
    EXPECT_NE(errors[0].find("Actor on /5 update: it broke"), std::string::npos) << errors[0];

    // Enough go that the lists are swept and the pool's slots freed, leaving
    // runs of every length between them.
    actors[12]->destroys = nullptr;
    expected.clear();
    for (int i = 0; i < 200; ++i) {
        const bool gone = i == 13 || i % 3 == 1 || (i >= 60 && i < 100);
        if (gone)
            f.h.runtime.destroy(actors[static_cast<std::size_t>(i)]->object());
        else if (i != 9)
            expected.push_back(acts(i));
    }
    f.h.frames(1);
    for (int i = 200; i < 230; ++i) {
        f.add<Actor>(std::to_string(i));
        expected.push_back(acts(i));
    }
    EXPECT_EQ(f.updates(), expected);
}

TEST(SceneLoad, EveryObjectIsConfiguredBeforeTheFirstAwake) {
    EngineHarness h = harness();
    h.runtime.boot("TwoPass");
    h.frames(1);
    // Finder wakes before the Marker, yet reads 42 both by search and through its reference.
    // Loading that configured and woke objects one by one would show 0 or "missing" here. Middle
    // is inactive, and find passes over it.
    EXPECT_EQ(lifecycle(h.log()),
              (Lines{"frame 0", "Finder.awake name=found type=42 ref=42 inactive=missing", "Marker.awake 42"}));
}

TEST(SceneLoad, InactiveObjectsWakeAndStartWhenFirstActivated) {
    EngineHarness h = harness();
    h.runtime.boot("Dormant");
    h.frames(3);
    // Only the labels are there: an inactive object gets no hook at all, not even awake.
    EXPECT_EQ(h.log(), (Lines{"frame 0", "frame 1", "frame 2"}));

    h.object("/Sleeper").set_active(true);
    EXPECT_EQ(h.log(), (Lines{"frame 0", "frame 1", "frame 2", "Z.awake", "Z.on_enable", "K.awake", "K.on_enable"}))
        << "awake and on_enable at once on activation";
    h.log().clear();
    h.frames(1);
    EXPECT_EQ(h.log(), (Lines{"frame 3", "Z.start", "K.start", "Z.fixed", "K.fixed", "Z.update", "K.update", "Z.late",
                              "K.late"}));

    // Going off and on between two frames gives one on_disable and one on_enable for each
    // component. The log was not cleared, so the start lines of frame 3 are still in front of
    // them.
    h.object("/Sleeper").set_active(false);
    h.object("/Sleeper").set_active(true);
    h.frames(1);
    EXPECT_EQ(lifecycle(h.log()), (Lines{"frame 3", "Z.start", "K.start", "Z.on_disable", "K.on_disable", "Z.on_enable",
                                         "K.on_enable", "frame 4"}))
        << "awake and start happen once";
}

TEST(SceneLoad, AnAwakeThatDeactivatesItsObjectDefersTheRestOfIt) {
    EngineHarness h = harness();
    h.runtime.boot("SelfHiding");
    h.frames(2);
    // H.awake has no H.on_enable after it, and R and RK do not appear at all. They follow only
    // when Shy is activated below, and H is not woken a second time.
    EXPECT_EQ(lifecycle(h.log()), (Lines{"frame 0", "H.awake", "X.awake", "X.on_enable", "X.start", "frame 1"}));

    h.log().clear();
    h.object("/Shy").set_active(true);
    h.frames(1);
    EXPECT_EQ(lifecycle(h.log()), (Lines{"H.on_enable", "R.awake", "R.on_enable", "RK.awake", "RK.on_enable", "frame 2",
                                         "H.start", "R.start", "RK.start"}));
}

struct SpawnCase {
    const char* phase;
    bool under_self;
    Lines expected;
};

class ObjectsCreatedDuringAFrame : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(ObjectsCreatedDuringAFrame, AwakeAtOnceAndStartAtTheBeginningOfTheNextFrame) {
    const SpawnCase& row = GetParam();
    EngineHarness h = harness();
    h.runtime.boot("Empty");
    // Uses up frame 0, so the spawner starts, and in most rows spawns, in frame 1.
    h.frames(1);
    engine::SceneObject& host = h.runtime.world().create("Spawner");
    // Away from the origin, a position in the world differs from one relative to the host, so the
    // row that spawns under the host can tell the two apart.
    host.transform().set_position({10, 0, 0});
    auto& spawner = host.add_component<Spawner>();
    spawner.probe = h.content.find_template("Probe");
    spawner.phase = row.phase;
    spawner.under_self = row.under_self;
    // Waking comes after the fields are set, because the hooks read the phase and the probe.
    // Nothing is loaded from a scene here that would fill them in.
    h.runtime.world().wake(host);
    h.log().clear();
    h.frames(3);

    EXPECT_EQ(h.log(), row.expected);
    EXPECT_TRUE(h.errors().empty()) << h.trace.text();
}

// The same list fits start, update and late: whichever hook spawns, the copy wakes on the spot but
// gets no start, update or late update before frame 2. Even a copy made in start, with the update
// of frame 1 still to come, sits that frame out.
const Lines spawned_in_frame_1{"frame 1", "spawn",    "S.awake", "S.on_enable", "pose 1,2,3", "frame 2",  "S.start",
                               "S.fixed", "S.update", "S.late",  "frame 3",     "S.fixed",    "S.update", "S.late"};

// The name suffix keeps the two "update" rows apart, since googletest requires unique names within
// a suite. The "fixed" row has a list of its own because no fixed step runs before frame 2, which
// moves everything one frame later.
INSTANTIATE_TEST_SUITE_P(
    Hooks, ObjectsCreatedDuringAFrame,
    ::testing::Values(SpawnCase{"start", false, spawned_in_frame_1}, SpawnCase{"update", false, spawned_in_frame_1},
                      SpawnCase{"late", false, spawned_in_frame_1},
                      // A copy under a live parent is configured and posed before it wakes, like any other.
                      SpawnCase{"update", true, spawned_in_frame_1},
                      SpawnCase{"fixed",
                                false,
                                {"frame 1", "frame 2", "spawn", "S.awake", "S.on_enable", "pose 1,2,3", "frame 3",
                                 "S.start", "S.fixed", "S.update", "S.late"}}),
    [](const auto& info) { return std::string(info.param.phase) + (info.param.under_self ? "UnderParent" : ""); });

}  // namespace
}  // namespace engine_test
