/*
 * Checks how objects end: when destruction takes effect, what references to a destroyed object do,
 * how copies get their paths, and that an exception in one hook stays contained. The helper
 * components misbehave on purpose, by destroying, spawning or throwing from inside hooks, while
 * Recorders on the same or neighbouring objects log which hooks still ran. Tests boot a scene or
 * build objects by hand, step frames, then compare the hook log and the error lines of the trace.
 * Most destruction waits for the end of a frame, so the frame label above a log line is part of
 * what is tested.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MissingReference.h"
#include "engine/core/World.h"
#include "engine/runtime/SceneManager.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::Binder;
using engine::Ref;
using engine::SceneObject;
using Lines = std::vector<std::string>;

// Destroys the object of `held` from its update in `kill_frame`, and says in
// every late update whether the victim can still be found.
class Holder : public engine::Component {
    ENGINE_COMPONENT(Holder, engine::Component)
public:
    static void bind(Binder<Holder>& b) {
        b.field("held", &Holder::held);
        b.field("held_child", &Holder::held_child);
    }
    void update() override {
        // Frames count from 0, so the default of -1 matches none. The destroy call is only a
        // request: the victim stays alive for the rest of this frame.
        if (runtime().time().frame_count() == kill_frame) {
            note(runtime(), "kill");
            runtime().destroy(held->object());
        }
        // Once the victim is gone, this dereference throws. Tests switch it on to see how the
        // engine reports an empty reference inside an update.
        if (use_held) note(runtime(), "held " + held->name);
    }
    void late_update() override {
        note(runtime(), std::string("victim ") + (runtime().find("Victim") ? "found" : "gone"));
    }

    Ref<Recorder> held;
    Ref<SceneObject> held_child;
    std::int64_t kill_frame = -1;
    bool use_held = false;
};

// Destroys itself again and its partner from its on_destroy.
class Chain : public engine::Component {
    ENGINE_COMPONENT(Chain, engine::Component)
public:
    static void bind(Binder<Chain>& b) { b.field("also", &Chain::also); }
    void on_destroy() override {
        runtime().destroy(object());
        // The reference is tested first because the partner may be unset or already destroyed, and
        // dereferencing it then would throw.
        if (also) runtime().destroy(*also);
    }
    Ref<SceneObject> also;
};

// Makes new objects from its on_destroy.
class Farewell : public engine::Component {
    ENGINE_COMPONENT(Farewell, engine::Component)
public:
    static void bind(Binder<Farewell>& b) {
        b.field("leftover", &Farewell::leftover);
        b.field("count", &Farewell::count);
    }
    void on_destroy() override {
        // No parent is given, so the copies become roots and do not hang under the object that is
        // going.
        for (std::int32_t i = 0; i < count; ++i) runtime().instantiate(*leftover, {}, engine::Quat::identity());
    }
    const engine::Template* leftover = nullptr;
    std::int32_t count = 0;
};

// Tries to grow the object that is being destroyed.
class Mourner : public engine::Component {
    ENGINE_COMPONENT(Mourner, engine::Component)
public:
    static void bind(Binder<Mourner>& b) {
        b.field("wreath", &Mourner::wreath);
        b.field("mode", &Mourner::mode);
    }
    void on_destroy() override {
        // The engine refuses both ways with an exception that ends the hook. In the second, the
        // name "late" is therefore never assigned. A mode other than "child" takes the second way.
        if (mode == "child")
            runtime().instantiate(*wreath, {}, engine::Quat::identity(), &object());
        else
            object().add_component<Recorder>().name = "late";
    }
    const engine::Template* wreath = nullptr;
    std::string mode;
};

// Throws from the hook named by `fail_in`.
class Faulty : public engine::Component {
    ENGINE_COMPONENT(Faulty, engine::Component)
public:
    void awake() override { fail("awake"); }
    void on_enable() override { fail("on_enable"); }
    void start() override { fail("start"); }
    void fixed_update() override { fail("fixed_update"); }
    void update() override { fail("update"); }
    void late_update() override { fail("late_update"); }
    void on_disable() override { fail("on_disable"); }
    void on_destroy() override { fail("on_destroy"); }
    std::string fail_in;

private:
    void fail(const std::string& hook) const {
        // The names are those of the methods, such as "fixed_update", not the short forms the
        // Recorders log. With fail_in left empty no hook throws.
        if (hook == fail_in) throw std::runtime_error("Faulty gave up in " + hook);
    }
};

// Destroys its victims at once from its update, once armed.
class Reaper : public engine::Component {
    ENGINE_COMPONENT(Reaper, engine::Component)
public:
    void update() override {
        if (!armed) return;
        // Disarming first makes this a single pass; a second one would dereference references that
        // are empty by then.
        armed = false;
        // Unlike destroy, destroy_now acts while the engine is still going through the components
        // to update, which is the situation the test needs.
        for (const Ref<SceneObject>& victim : victims) runtime().world().destroy_now(*victim);
    }
    std::vector<Ref<SceneObject>> victims;
    bool armed = false;
};

void add_classes(engine::ClassRegistry& registry) {
    registry.add<Holder>();
    registry.add<Reaper>();
    registry.add<Chain>();
    registry.add<Farewell>();
    registry.add<Mourner>();
    registry.add<Faulty>();
}

EngineHarness harness() { return EngineHarness(engine_data("lifecycle"), add_classes); }

// The frame ("frame N") in which `line` was logged, or "never".
std::string frame_of(const Lines& lines, const std::string& line) {
    // Reports the first occurrence only: with V.update logged in frames 1 and 2 the result is
    // "frame 1". A line logged before the first label also yields "never", so callers need a label
    // in the log beforehand.
    std::string frame = "never";
    for (const std::string& seen : lines) {
        if (seen.starts_with("frame ")) frame = seen;
        if (seen == line) return frame;
    }
    return "never";
}

TEST(Destroy, HappensAtTheEndOfTheFrameAndTakesTheChildren) {
    EngineHarness h = harness();
    h.runtime.boot("Doom");
    h.frames(1);
    // Frame 0 has already run, so the kill happens in the next frame.
    h.component<Holder>("/Killer").kill_frame = 1;
    h.log().clear();
    h.frames(2);
    // At the end of frame 1 the whole tree gets on_disable, parent first, before the first
    // on_destroy. No fixed lines appear in frame 1, as 1/60 s is less than a step of 0.02 s.
    EXPECT_EQ(h.log(), (Lines{"frame 1",      "K.update",      "kill",         "V.update",
                              "VC.update",    "B.update",  // the victim still updates,
                              "K.late",       "victim found",  "V.late",       "VC.late",
                              "B.late",  // and can still be found
                              "V.on_disable", "VC.on_disable", "V.on_destroy", "VC.on_destroy",
                              "frame 2",      "K.fixed",       "B.fixed",      "K.update",
                              "B.update",     "K.late",        "victim gone",  "B.late"}));
    EXPECT_EQ(h.runtime.world().find_by_path("/Victim/Child"), nullptr);
    EXPECT_TRUE(h.errors().empty()) << h.trace.text();
}

struct DelayCase {
    std::vector<float> delays;  // requests made after frame 0, at game time 0
    std::string destroyed_in;
};

class DelayedDestroy : public ::testing::TestWithParam<DelayCase> {};

// With several requests for one object the earliest wins, in whichever order they were made. A
// delay of 0.06 s has not passed in frame 3, at 0.050 s, but has in frame 4, at 0.067 s.
TEST_P(DelayedDestroy, HappensAtTheEndOfTheFrameInWhichTheEarliestDelayHasPassed) {
    EngineHarness h = harness();
    h.runtime.boot("Doom");
    h.frames(1);
    h.log().clear();
    for (const float delay : GetParam().delays) h.runtime.destroy(h.object("/Victim"), delay);
    // Frames 1 to 8 reach 0.133 s of game time, so a delay of 1 s cannot run out here and reads
    // "never".
    h.frames(8);
    EXPECT_EQ(frame_of(h.log(), "V.on_destroy"), GetParam().destroyed_in);
    EXPECT_EQ(frame_of(h.log(), "VC.on_destroy"), GetParam().destroyed_in);
    EXPECT_EQ(frame_of(h.log(), "V.update"), "frame 1") << "it takes part in every frame until then";
}

// Frames are 1/60 s: frame N ends at game time N/60.
INSTANTIATE_TEST_SUITE_P(Requests, DelayedDestroy,
                         ::testing::Values(DelayCase{{0.0f}, "frame 1"}, DelayCase{{0.06f}, "frame 4"},
                                           DelayCase{{0.03f}, "frame 2"}, DelayCase{{0.5f, 0.06f}, "frame 4"},
                                           DelayCase{{0.06f, 0.5f}, "frame 4"}, DelayCase{{0.2f, 0.0f}, "frame 1"},
                                           DelayCase{{1.0f}, "never"}));

TEST(Destroy, StandsStillWithGameTime) {
    EngineHarness h = harness();
    h.runtime.boot("Doom");
    h.frames(1);
    h.runtime.destroy(h.object("/Victim"), 0.03f);
    // Frames 1 to 5 now pass without game time. At normal speed a delay of 0.03 s would have run
    // out in frame 2.
    h.runtime.time().set_time_scale(0.0f);
    h.frames(5);
    EXPECT_NE(h.runtime.find("Victim"), nullptr);
    h.runtime.time().set_time_scale(1.0f);
    h.log().clear();
    h.frames(2);
    // Frame 6 brings game time to 0.017 s and frame 7 to 0.033 s, the first value past 0.03.
    EXPECT_EQ(frame_of(h.log(), "V.on_destroy"), "frame 7");
}

TEST(Destroy, ReferencesReadEmptyAfterwardsAndThrowWhenUsed) {
    EngineHarness h = harness();
    h.runtime.boot("Doom");
    h.frames(1);
    Holder& holder = h.component<Holder>("/Killer");
    // One reference is copied from a bound field and one is made in code. Both must notice the
    // destruction, although neither is the field itself.
    const Ref<Recorder> copy = holder.held;
    const Ref<Recorder> from_code = h.object("/Victim").get_component<Recorder>();
    ASSERT_TRUE(holder.held && holder.held_child);
    EXPECT_EQ(holder.held->name, "V");

    h.runtime.destroy(h.object("/Victim"));
    h.frames(1);
    // New objects reuse the freed slots: the old handles must not see them.
    for (int i = 0; i < 4; ++i)
        h.runtime.instantiate(*h.content.find_template("Leftover"), {}, engine::Quat::identity());
    // std::as_const gives both pointers the same type; a braced list that mixes pointers to const
    // and non-const would not compile.
    for (const Ref<Recorder>* ref : {&std::as_const(holder.held), &copy}) {
        EXPECT_FALSE(*ref);
        EXPECT_EQ(ref->get(), nullptr);
        EXPECT_THROW((void)(*ref)->name, engine::MissingReference);
    }
    EXPECT_FALSE(holder.held_child);
    // A try block is used because EXPECT_THROW checks only the type, and here the message matters
    // too. A reference made in code has no field name to report, while the bound held_child below
    // must be named.
    try {
        (void)from_code->name;
        ADD_FAILURE() << "an empty reference was dereferenced";
    } catch (const engine::MissingReference& missing) {
        EXPECT_STREQ(missing.what(), "a reference is empty or destroyed");
    }
    try {
        (void)holder.held_child->name();
        ADD_FAILURE() << "an empty reference was dereferenced";
    } catch (const engine::MissingReference& missing) {
        EXPECT_NE(std::string(missing.what()).find("held_child"), std::string::npos) << missing.what();
    }

    // From now on each update of Holder throws, so running exactly one frame gives exactly one
    // error.
    holder.use_held = true;
    h.log().clear();
    h.frames(1);
    const Lines errors = h.errors();
    ASSERT_EQ(errors.size(), 1u) << h.trace.text();
    EXPECT_NE(errors[0].find("Holder on /Killer update: reference 'held' is empty or destroyed"), std::string::npos)
        << errors[0];
    EXPECT_EQ(frame_of(h.log(), "B.update"), "frame 2") << "the failing update ends alone; the frame goes on";
}

TEST(Destroy, AtOnceFromAnUpdateLeavesTheRestOfTheFrameIntact) {
    EngineHarness h = harness();
    h.runtime.boot("Empty");
    h.frames(1);
    engine::World& world = h.runtime.world();
    // The reaper is created before its victims and so updates before them: a victim destroyed in
    // that frame must not get its own update any more.
    Reaper& reaper = world.create("Reaper").add_component<Reaper>();
    // Enough victims for their components to be worth taking out of the lists at once.
    constexpr int count = 300;
    for (int i = 0; i < count; ++i) {
        SceneObject& object = world.create("R" + std::to_string(i));
        object.add_component<Recorder>().name = "R" + std::to_string(i);
        // Every even number is a victim, so 150 of the 300 objects go and the survivors lie
        // between the gaps.
        if (i % 2 == 0) reaper.victims.emplace_back(&object);
    }
    world.wake(world.roots());
    // Lets everything start while the reaper is still disarmed, so the armed frame holds ordinary
    // updates only.
    h.frames(1);
    h.log().clear();
    reaper.armed = true;
    h.frames(1);
    // For "R12.update" the text after the R is "12.update", and std::stoul stops at the dot,
    // giving 12.
    std::vector<int> updates(count, 0);
    for (const std::string& line : h.log())
        if (line.starts_with("R") && line.ends_with(".update")) ++updates.at(std::stoul(line.substr(1)));
    // Exactly one update for odd numbers and none for even ones: removal during the pass neither
    // skips a survivor nor runs it twice.
    for (int i = 0; i < count; ++i) EXPECT_EQ(updates[i], i % 2) << "R" << i;
    EXPECT_TRUE(h.errors().empty()) << h.trace.text();
}

TEST(Destroy, AnOnDestroyMayDestroyItselfAndOthersAgain) {
    EngineHarness h = harness();
    h.runtime.boot("Chain");
    h.frames(1);
    h.runtime.destroy(h.object("/First"));
    h.log().clear();
    h.frames(2);
    // The partner requested from F's on_destroy goes in the same frame, not the next. Asking again
    // for an object that is already going does not bring a second on_destroy.
    EXPECT_EQ(lifecycle(h.log()),
              (Lines{"frame 1", "F.on_disable", "F.on_destroy", "S.on_disable", "S.on_destroy", "frame 2"}));
    EXPECT_TRUE(h.runtime.world().roots().empty());
    EXPECT_TRUE(h.errors().empty()) << h.trace.text();
}

TEST(Destroy, AnOnDestroyCannotGrowTheObjectThatGoes) {
    EngineHarness h = harness();
    h.runtime.boot("Farewell");
    h.frames(1);
    h.runtime.destroy(h.object("/Mourner"));
    // The extra frames give an object or component that was made after all time to show up.
    h.frames(3);
    const Lines errors = h.errors();
    ASSERT_EQ(errors.size(), 2u) << h.trace.text();
    EXPECT_NE(errors[0].find("Mourner on /Mourner on_destroy: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Mourner on /Mourner on_destroy: "), std::string::npos) << errors[1];
    EXPECT_EQ(h.runtime.find("Leftover"), nullptr);
    EXPECT_EQ(frame_of(h.log(), "late.awake"), "never");
}

TEST(SceneSwitch, OnDestroyCallsThatMakeObjectsDoNotDisturbTheUnload) {
    EngineHarness h = harness();
    h.runtime.boot("Farewell");
    h.frames(1);
    // The unload destroys Farewell and the Mourner, so their on_destroy calls try to make objects
    // in the middle of the scene switch.
    h.runtime.scenes().load_async("Empty");
    h.frames(2);
    EXPECT_EQ(h.runtime.scenes().current_name(), "Empty");
    // What the old scene made while it went belongs to it and goes with it.
    EXPECT_TRUE(h.runtime.world().roots().empty());
    EXPECT_EQ(h.errors().size(), 2u) << "only the two refusals of the Mourner: " << h.trace.text();
}

TEST(Instantiate, CopiesAtOnePathAreToldApartForTheWholeScene) {
    EngineHarness h = harness();
    h.runtime.boot("Empty");
    h.frames(1);
    const engine::Template& leftover = *h.content.find_template("Leftover");
    auto copy = [&](SceneObject* parent = nullptr) -> const std::string& {
        return h.runtime.instantiate(leftover, {}, engine::Quat::identity(), parent).path();
    };
    SceneObject& first = h.runtime.instantiate(leftover, {}, engine::Quat::identity());
    EXPECT_EQ(first.path(), "/Leftover");
    // The first copy keeps the bare name and later ones are numbered from 1. The copy made under
    // the first has a different path, so it does not use up a number here.
    EXPECT_EQ(copy(), "/Leftover (1)");
    EXPECT_EQ(copy(&first), "/Leftover/Leftover") << "a path of its own counts on its own";
    EXPECT_EQ(copy(), "/Leftover (2)");
    // A copy gone leaves its name unused: a trace never shows two copies under one path.
    h.runtime.destroy(first);
    h.frames(1);
    // The bare name is free again, but the count goes on from (2) and nothing is reused.
    EXPECT_EQ(copy(), "/Leftover (3)");

    // Each scene counts afresh, past a copy kept from the last one.
    h.runtime.keep_across_loads(h.object("/Leftover (1)"));
    h.runtime.scenes().load_async("Empty");
    h.frames(2);
    EXPECT_EQ(copy(), "/Leftover");
    // The new scene would hand out (1) next, but the kept copy still bears it, so the number is
    // passed over.
    EXPECT_EQ(copy(), "/Leftover (2)");
}

// Two names are needed because Faulty goes by the method name and the Recorder by its log word:
// "fixed_update" against "fixed", "late_update" against "late".
struct FaultCase {
    const char* hook;
    const char* recorded;  // what the Recorder after it on the same object notes for that hook
};

class ExceptionInHook : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ExceptionInHook, IsLoggedWithClassObjectAndHookAndTheNextComponentStillRuns) {
    EngineHarness h = harness();
    h.runtime.boot("Empty");
    h.frames(1);
    SceneObject& parent = h.runtime.world().create("Parent");
    SceneObject& thrower = h.runtime.world().create("Thrower", &parent);
    // Faulty is added before the Recorder so that its hook runs first; the T line then proves that
    // the exception did not stop the next component.
    thrower.add_component<Faulty>().fail_in = GetParam().hook;
    thrower.add_component<Recorder>().name = "T";
    // Frame 0 has passed by now, so even T.awake stands below a label and frame_of can find it.
    h.runtime.world().wake(parent);
    // Frames 1 to 3 include a fixed step, which frame 1 alone would not. The destroy that follows
    // brings on_disable and on_destroy in frame 4.
    h.frames(3);
    h.runtime.destroy(parent);
    h.frames(1);

    const Lines errors = h.errors();
    ASSERT_FALSE(errors.empty()) << h.trace.text();
    const std::string expected =
        "Faulty on /Parent/Thrower " + std::string(GetParam().hook) + ": Faulty gave up in " + GetParam().hook;
    // The number of errors is left open, since update can throw in each frame while awake throws
    // once. What counts is that every one names the class, the path and the hook.
    for (const std::string& error : errors) EXPECT_NE(error.find(expected), std::string::npos) << error;
    EXPECT_NE(frame_of(h.log(), std::string("T.") + GetParam().recorded), "never");
    EXPECT_EQ(frame_of(h.log(), "T.on_destroy"), "frame 4");
}

// There is one row for each hook that Faulty overrides; a hook added there needs a row here to be
// tested.
INSTANTIATE_TEST_SUITE_P(Hooks, ExceptionInHook,
                         ::testing::Values(FaultCase{"awake", "awake"}, FaultCase{"on_enable", "on_enable"},
                                           FaultCase{"start", "start"}, FaultCase{"fixed_update", "fixed"},
                                           FaultCase{"update", "update"}, FaultCase{"late_update", "late"},
                                           FaultCase{"on_disable", "on_disable"},
                                           FaultCase{"on_destroy", "on_destroy"}),
                         [](const auto& info) { return std::string(info.param.hook); });

}  // namespace
}  // namespace engine_test
