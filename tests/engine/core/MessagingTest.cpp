/*
 * Checks the two ways of calling a bound method by its name: send_message, which reaches the
 * components of an object at once, and invoke, which calls one component's method later in game
 * time. The harness puts two Recorders, a component that throws and one that binds something else
 * on a single host, then clears the log. Tests read back the logged calls and the frames they fell
 * in. The expected frames fit a step of 1/60 s, with the first frame, number 0, already run by the
 * harness at game time 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/MethodArg.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::SceneObject;
using Lines = std::vector<std::string>;

// Binds Ping too, and fails in it.
class Grumpy : public engine::Component {
    ENGINE_COMPONENT(Grumpy, engine::Component)
public:
    static void bind(engine::Binder<Grumpy>& b) { b.method("Ping", &Grumpy::Ping); }
    void Ping() { throw std::runtime_error("not now"); }
};

// Binds nothing of what the tests send.
class Silent : public engine::Component {
    ENGINE_COMPONENT(Silent, engine::Component)
public:
    static void bind(engine::Binder<Silent>& b) { b.method("Hush", &Silent::Hush); }
    void Hush() { note(runtime(), "hush"); }
};

// Grumpy and Silent sit between Recorders A and B, so a call that reaches B has got past both a
// failure and a component without the method.
struct MessageHarness {
    MessageHarness()
        : h(engine_data("frame"), [](engine::ClassRegistry& r) {
              r.add<Grumpy>();
              r.add<Silent>();
          }) {
        h.runtime.boot("Empty");
        h.frames(1);
        host = &h.runtime.world().create("Host");
        first = &host->add_component<Recorder>();
        // Names are set before wake, because the Recorder puts its name in front of each line it
        // logs, including those of the waking hooks.
        first->name = "A";
        host->add_component<Grumpy>();
        host->add_component<Silent>();
        host->add_component<Recorder>().name = "B";
        h.runtime.world().wake(*host);
        // Drops the boot and waking lines, so a test sees only what it causes itself.
        h.log().clear();
    }
    // Only the calls of bound methods.
    Lines calls() {
        Lines kept;
        for (const std::string& line : h.log())
            if (line.find(".ping") != std::string::npos || line.find(".say") != std::string::npos) kept.push_back(line);
        return kept;
    }
    // "frame N" for each frame in which A was pinged.
    Lines ping_frames() {
        // Relies on the log holding a "frame N" line ahead of that frame's calls: the latest one
        // seen is the frame a ping belongs to. B's pings do not match.
        Lines frames;
        std::string frame;
        for (const std::string& line : h.log()) {
            if (line.starts_with("frame ")) frame = line;
            if (line == "A.ping") frames.push_back(frame);
        }
        return frames;
    }
    EngineHarness h;
    SceneObject* host = nullptr;
    Recorder* first = nullptr;
};

TEST(SendMessage, CallsEveryComponentThatBindsTheMethod) {
    MessageHarness m;
    m.host->send_message("Ping");
    m.host->send_message("Say", engine::MethodArg("hello"));
    // No frame has run, so delivery is immediate and in the order the components were added.
    // Grumpy's exception becomes one logged error and does not keep B from its call.
    EXPECT_EQ(m.calls(), (Lines{"A.ping", "B.ping", "A.say hello", "B.say hello"}));
    const Lines errors = m.h.errors();
    ASSERT_EQ(errors.size(), 1u) << m.h.trace.text();
    EXPECT_NE(errors[0].find("Grumpy on /Host Ping: not now"), std::string::npos) << errors[0];
}

TEST(SendMessage, WithoutAReceiverDoesNothing) {
    MessageHarness m;
    m.host->send_message("NobodyBindsThis");
    m.host->send_message("NobodyBindsThis", engine::MethodArg(3));
    EXPECT_TRUE(m.h.log().empty());
    EXPECT_TRUE(m.h.errors().empty());
    EXPECT_TRUE(m.h.warnings().empty());
}

TEST(Invoke, CallsTheMethodOnceAfterTheDelayInGameTime) {
    MessageHarness m;
    m.first->invoke("Ping", 0.09f);  // game time 0: frame 6 is the first at or past 0.09
    EXPECT_TRUE(m.first->is_invoking("Ping"));
    // Frame 5 is at about 0.083 s and frame 6 at 0.1 s. Running on to frame 10 shows that the call
    // is not repeated.
    m.h.frames(10);
    EXPECT_EQ(m.ping_frames(), (Lines{"frame 6"}));
    EXPECT_FALSE(m.first->is_invoking("Ping"));
}

TEST(Invoke, RepeatsAtItsRateUntilCancelled) {
    MessageHarness m;
    // The first call is due at 0.04 s, so it falls in frame 3 (0.05 s). An interval of 0.1 s is
    // six frames, which gives 9, 15 and 21.
    m.first->invoke_repeating("Ping", 0.04f, 0.1f);
    m.h.frames(24);
    EXPECT_EQ(m.ping_frames(), (Lines{"frame 3", "frame 9", "frame 15", "frame 21"}));
    m.first->cancel_invoke("Ping");
    EXPECT_FALSE(m.first->is_invoking("Ping"));
    m.h.log().clear();
    // Frames 25 to 36 would hold two more pings, in 27 and 33, if the timer were still alive.
    m.h.frames(12);
    EXPECT_TRUE(m.ping_frames().empty());
}

TEST(Invoke, CancelInvokeWithoutANameCancelsEveryTimerOfTheComponent) {
    MessageHarness m;
    m.first->invoke("Ping", 0.05f);
    m.first->invoke_repeating("Say", 0.0f, 0.02f);
    auto& other = *m.host->get_component<Silent>();
    // Due at 0.045 s, in frame 3, thus after the cancel that follows frame 1 and within the six
    // frames run later.
    other.invoke("Hush", 0.045f);
    m.h.frames(1);
    m.first->cancel_invoke();
    EXPECT_FALSE(m.first->is_invoking("Ping") || m.first->is_invoking("Say"));
    m.h.log().clear();
    m.h.frames(6);
    EXPECT_EQ(m.calls(), Lines{});
    EXPECT_EQ(std::count(m.h.log().begin(), m.h.log().end(), "hush"), 1) << "another component's timer stays";
}

TEST(Invoke, StandsStillAtTimeScaleZero) {
    MessageHarness m;
    m.first->invoke("Ping", 0.03f);
    m.h.runtime.time().set_time_scale(0.0f);
    m.h.frames(10);
    EXPECT_TRUE(m.ping_frames().empty());
    m.h.runtime.time().set_time_scale(1.0f);
    // Ten frames at scale zero add no game time. Frame 11 then stands at about 0.017 s and frame
    // 12 at 0.033 s, the first past 0.03.
    m.h.frames(2);
    EXPECT_EQ(m.ping_frames(), (Lines{"frame 12"}));
}

TEST(Invoke, EndsWithTheComponentsObject) {
    MessageHarness m;
    // A zero interval means one call per frame, not an endless run of calls within one.
    m.first->invoke_repeating("Ping", 0.0f, 0.0f);
    m.h.frames(2);
    m.h.runtime.destroy(*m.host);
    m.h.frames(3);
    EXPECT_EQ(m.ping_frames(), (Lines{"frame 1", "frame 2", "frame 3"})) << "destruction comes at the end of frame 3";
}

TEST(Invoke, AnUnknownMethodIsAnError) {
    MessageHarness m;
    m.first->invoke("Pong", 0.0f);
    m.first->invoke_repeating("Pong", 0.0f, 1.0f);
    // The name is checked when invoke is called: both errors are there before any frame runs, and
    // no timer is left behind.
    EXPECT_FALSE(m.first->is_invoking("Pong"));
    const Lines errors = m.h.errors();
    ASSERT_EQ(errors.size(), 2u) << m.h.trace.text();
    EXPECT_NE(errors[0].find("Recorder on /Host: cannot invoke unknown method 'Pong'"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace engine_test
