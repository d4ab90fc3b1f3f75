/*
 * Checks input given as text with a time: button presses, method calls, axis moves, ad settings
 * and the autopilot. Text is parsed when it is added, and the add methods return nothing on
 * success or a message saying what is wrong. Accepted input waits for the first frame at or past
 * its unscaled time, and only then are its target objects looked up. Input that finds no receiver
 * is skipped with a warning. The tests compare what the components logged, the trace and its
 * warnings, and what a listener was told.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/binding/FieldCodec.h"
#include "engine/core/Pressable.h"
#include "engine/runtime/ScriptedInput.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::SceneObject;
using Lines = std::vector<std::string>;

// Takes every kind of argument a bound method may take.
class Counter : public engine::Component {
    ENGINE_COMPONENT(Counter, engine::Component)
public:
    // One method for each kind of argument: int, float, bool and object. The parse cases below
    // depend on these types, since the text after "=" is checked against them.
    static void bind(engine::Binder<Counter>& b) {
        b.method("Add", &Counter::Add);
        b.method("Scale", &Counter::Scale);
        b.method("Toggle", &Counter::Toggle);
        b.method("Target", &Counter::Target);
    }
    void Add(int amount) { say("add " + std::to_string(amount)); }
    void Scale(float factor) { say("scale " + engine::show_number(factor)); }
    void Toggle(bool on) { say(on ? "toggle on" : "toggle off"); }
    // A null target is logged as "none" instead of being followed.
    void Target(SceneObject* target) { say("target " + (target ? target->path() : std::string("none"))); }

private:
    // Starts the line with the object's name, which shows which of two Counters was reached.
    void say(const std::string& what) { note(runtime(), object().name() + " " + what); }
};

class Knob : public engine::Component, public engine::Pressable {
    ENGINE_COMPONENT(Knob, engine::Component)
public:
    // An empty answer lets the press through; any other text refuses it and ends up in the warning
    // as the reason.
    std::string refuses_press() const override { return interactable ? "" : "it is not interactable"; }
    void press() override { note(runtime(), object().name() + " pressed"); }
    bool interactable = true;
};

EngineHarness harness() {
    return EngineHarness(engine_data("frame"), [](engine::ClassRegistry& r) {
        r.add<Counter>();
        r.add<Knob>();
    });
}

struct ParseCase {
    const char* text;
    // Only a part has to match, so a case can check just the start of a long message.
    std::optional<std::string> error;  // a part of the message; nullopt: accepted
};

class AddPress : public ::testing::TestWithParam<ParseCase> {};
class AddCall : public ::testing::TestWithParam<ParseCase> {};

// A returned message means refusal, so acceptance is the empty optional. The ASSERT leaves just
// this function, which does no harm as nothing follows the call in the tests.
void expect_parse(const std::optional<std::string>& problem, const ParseCase& row) {
    if (!row.error) {
        EXPECT_EQ(problem, std::nullopt) << row.text;
        return;
    }
    ASSERT_TRUE(problem.has_value()) << row.text << " was accepted";
    EXPECT_NE(problem->find(*row.error), std::string::npos) << *problem;
}

TEST_P(AddPress, ParsesTimeAndPath) {
    // No scene is booted: checking the text needs the registered classes at most, not any object.
    EngineHarness h = harness();
    expect_parse(h.runtime.input().add_press(GetParam().text), GetParam());
}

TEST_P(AddCall, ParsesTimeTargetMethodAndArgument) {
    EngineHarness h = harness();
    expect_parse(h.runtime.input().add_call(GetParam().text), GetParam());
}

// Both forms stop before the quoted input. Some cases add it to check that the text is repeated,
// the others check only the form.
const std::string press_form = "expected T:/Path/To/Button, got ";
const std::string call_form = "expected T:[/Path#]Component.Method[=ARG], got ";

// The time has to be a finite number that is not negative, so "soon", "-1" and "inf" are refused.
// The path has to start with a slash and name something after it.
INSTANTIATE_TEST_SUITE_P(Texts, AddPress,
                         ::testing::Values(ParseCase{"0.5:/Menu/Play", std::nullopt}, ParseCase{"0:/A", std::nullopt},
                                           ParseCase{"", press_form + "''"},
                                           ParseCase{"/Menu/Play", press_form + "'/Menu/Play'"},
                                           ParseCase{"soon:/Menu/Play", press_form},
                                           ParseCase{"-1:/Menu/Play", press_form},
                                           ParseCase{"inf:/Menu/Play", press_form},
                                           ParseCase{"1:Menu/Play", press_form}, ParseCase{"1:/", press_form}));

// Class, method and argument are checked while parsing, which gives a message about the exact part
// that is wrong. "Say=" is accepted with an empty string as its argument, 2.5 is not cut down to
// an int, and 99999999999 does not fit one. A path with a space instead of "#" before the class
// has the wrong form.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddCall,
    ::testing::Values(
        ParseCase{"1:Recorder.Ping", std::nullopt}, ParseCase{"1:/Host/Deep#Recorder.Say=hello world", std::nullopt},
        ParseCase{"1:Recorder.Say=", std::nullopt}, ParseCase{"1:Counter.Add=-5", std::nullopt},
        ParseCase{"1:Counter.Scale=0.25", std::nullopt}, ParseCase{"1:Counter.Toggle=false", std::nullopt},
        // Objects exist only once the game runs: the path is looked up then.
        ParseCase{"1:Counter.Target=/Anything", std::nullopt}, ParseCase{"1:Recorder", call_form + "'1:Recorder'"},
        ParseCase{"1:.Ping", call_form}, ParseCase{"1:Recorder.", call_form}, ParseCase{"Recorder.Ping", call_form},
        ParseCase{"later:Recorder.Ping", call_form}, ParseCase{"1:/Host Recorder.Ping", call_form},
        ParseCase{"1:Nope.Ping", "unknown component class 'Nope' in '1:Nope.Ping'"},
        ParseCase{"1:Recorder.Pong", "Recorder has no bound method 'Pong' in '1:Recorder.Pong' (it binds Ping, Say)"},
        ParseCase{"1:Knob.Turn", "Knob has no bound method 'Turn' in '1:Knob.Turn' (it binds none)"},
        ParseCase{"1:Recorder.Ping=3", "Recorder.Ping takes no argument"},
        ParseCase{"1:Counter.Add=many", "Counter.Add takes an int, got 'many'"},
        ParseCase{"1:Counter.Add=2.5", "Counter.Add takes an int, got '2.5'"},
        ParseCase{"1:Counter.Add=99999999999", "Counter.Add takes an int"},
        ParseCase{"1:Counter.Scale=fast", "Counter.Scale takes a float, got 'fast'"},
        ParseCase{"1:Counter.Scale=nan", "Counter.Scale takes a float, got 'nan'"},
        ParseCase{"1:Counter.Toggle=yes", "Counter.Toggle takes a bool, got 'yes'"}));

// One and Two carry the same component, so tests can tell a call with a path from one without.
// Panel holds something that can be pressed and something that cannot, and switching Panel off
// puts both out of reach.
struct InputHarness {
    InputHarness() : h(harness()) {
        h.runtime.boot("Empty");
        h.frames(1);
        for (const char* name : {"One", "Two"}) {
            SceneObject& object = h.runtime.world().create(name);
            object.add_component<Counter>();
            h.runtime.world().wake(object);
        }
        SceneObject& panel = h.runtime.world().create("Panel");
        // The pointer stays usable for the whole test, because no test that uses it destroys the
        // object.
        knob = &h.runtime.world().create("Knob", &panel).add_component<Knob>();
        h.runtime.world().create("Label", &panel).add_component<Recorder>().name = "label";
        h.runtime.world().wake(panel);
        h.log().clear();
    }
    // Insists that the text is accepted, so a mistyped input fails here and not later as a missing
    // log line.
    void add_call(const char* text) { ASSERT_EQ(h.runtime.input().add_call(text), std::nullopt) << text; }
    void add_press(const char* text) { ASSERT_EQ(h.runtime.input().add_press(text), std::nullopt) << text; }
    // Drops the hooks of the Recorder on Label but keeps the "frame N" lines, which show the frame
    // each input ran in.
    Lines heard() {
        Lines kept;
        for (const std::string& line : h.log())
            if (!line.starts_with("label.")) kept.push_back(line);
        return kept;
    }
    EngineHarness h;
    Knob* knob = nullptr;
};

TEST(ScriptedInput, CallsRunInTheFirstFrameAtOrPastTheirUnscaledTime) {
    InputHarness in;
    // Frames come 1/60 s apart, so 0.02 falls in frame 2 (0.033 s), 0.04 in frame 3 (0.05 s) and
    // 0.06 in frame 4 (0.067 s). This call is added first but due later than the next one, so the
    // order of adding cannot decide alone.
    in.add_call("0.04:/Two#Counter.Add=7");
    in.add_call("0.02:Counter.Scale=1.5");
    in.add_call("0.04:Counter.Add=2");
    in.add_call("0.04:Counter.Toggle=true");
    in.add_call("0.06:/Two#Counter.Target=/Panel/Knob");
    // Input goes on while the game is paused.
    in.h.runtime.time().set_time_scale(0.0f);
    in.h.frames(4);
    EXPECT_EQ(in.heard(), (Lines{"frame 1", "frame 2", "One scale 1.5", "frame 3", "Two add 7", "One add 2",
                                 "One toggle on", "frame 4", "Two target /Panel/Knob"}))
        << "a call without a path goes to the first such component in scene order; ties keep their order";
    EXPECT_EQ(in.h.trace.matching({R"("event":"call")", R"("target":"/Two#Counter.Add")"}).size(), 1u);
    EXPECT_TRUE(in.h.warnings().empty()) << in.h.trace.text();
}

TEST(ScriptedInput, CallsThatFindNoReceiverAreWarnedAboutWithTheReasonAndSkipped) {
    InputHarness in;
    // Makes the only Recorder in the scene unreachable for the call without a path.
    in.h.object("/Panel").set_active(false);
    in.add_call("0.01:/Nowhere#Counter.Add=1");
    in.add_call("0.01:/Panel#Counter.Add=1");
    in.add_call("0.01:Counter.Target=/Nowhere");
    in.add_call("0.01:Recorder.Ping");
    // A good call at the end shows that the four failures before it do not stop the rest of the
    // frame's input.
    in.add_call("0.01:/One#Counter.Add=3");
    in.h.frames(1);
    EXPECT_EQ(in.heard(), (Lines{"frame 1", "One add 3"}));
    const Lines expected = {
        "Call /Nowhere#Counter.Add ignored: no such component in the scene",
        "Call /Panel#Counter.Add ignored: no such component in the scene",
        "Call Counter.Target ignored: argument '/Nowhere' is not an object",
        // Not "no such component": there is one, where the player cannot reach it.
        "Call Recorder.Ping ignored: every Recorder in the scene is on an inactive object, such as /Panel/Label",
    };
    const Lines warnings = in.h.warnings();
    ASSERT_EQ(warnings.size(), expected.size()) << in.h.trace.text();
    // The warnings come in the order the calls were added, so they are compared one by one.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(warnings[i].find(expected[i]), std::string::npos) << warnings[i];
}

TEST(ScriptedInput, InputDueAfterTheRunEndedIsWarnedAboutAndStrictRulesMakeEveryWarningAnError) {
    // The same run is made under both rules; only the level of the log lines and the resulting
    // failure may differ.
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict" : "lenient");
        engine::RuntimeOptions options;
        options.strict = strict;
        EngineHarness h(engine_data("frame"), {}, options);
        h.runtime.boot("Empty");
        ASSERT_EQ(h.runtime.input().add_press("0.5:/Menu/Play"), std::nullopt);
        ASSERT_EQ(h.runtime.input().add_call("0.75:/Host#Recorder.Say=late"), std::nullopt);
        ASSERT_EQ(h.runtime.input().add_axis("1:Mouse Y=-0.5@2"), std::nullopt);
        // Only its end is after the run: a hold the run cut short is no loss.
        ASSERT_EQ(h.runtime.input().add_axis("0.1:Mouse X=1@2"), std::nullopt);
        // The run stops at 0.25 s, before the inputs due at 0.5, 0.75 and 1 s, but after the hold
        // that starts at 0.1 s.
        EXPECT_EQ(h.runtime.run(0.25), engine::RunEnd::seconds);
        // Even under strict rules nothing has failed yet; the failure checked below comes from the
        // warnings written next.
        EXPECT_EQ(h.runtime.failure(), std::nullopt);
        h.runtime.input().warn_unperformed();
        const Lines lines = h.trace.matching({R"("event":"log")", strict ? R"("level":"error")" : R"("level":"warning")"});
        ASSERT_EQ(lines.size(), 3u) << h.trace.text();
        // The lines are grouped by kind, axis then press then call, and not sorted by time: the
        // axis move due at 1 s comes first.
        EXPECT_NE(lines[0].find("Axis Mouse Y=-0.5 at 1 s ignored: the run ended at 0.25 s"), std::string::npos);
        EXPECT_NE(lines[1].find("Press of /Menu/Play at 0.5 s ignored: the run ended at 0.25 s"), std::string::npos);
        EXPECT_NE(lines[2].find("Call /Host#Recorder.Say at 0.75 s ignored: the run ended at 0.25 s"),
                  std::string::npos);
        EXPECT_EQ(h.runtime.failure().has_value(), strict);
        // Input that has been warned about is also removed, so the queue is empty afterwards.
        EXPECT_EQ(h.runtime.input().empty(), true);
    }
}

TEST(ScriptedInput, PressesGoThroughThePressableOfTheObject) {
    InputHarness in;
    in.add_press("0.01:/Panel/Knob");
    // Due at 0.02 s, so this runs in frame 2, after the flag has been changed between the frames.
    // The first press has already been taken in frame 1.
    in.add_press("0.02:/Panel/Knob");
    in.add_press("0.02:/Panel/Label");
    in.add_press("0.02:/Panel/Gone");
    in.h.frames(1);
    in.knob->interactable = false;
    in.h.frames(1);
    EXPECT_EQ(in.heard(), (Lines{"frame 1", "Knob pressed", "frame 2"}));
    EXPECT_EQ(in.h.trace.events("press").size(), 4u) << "every press is in the trace, taken or not";
    const Lines warnings = in.h.warnings();
    ASSERT_EQ(warnings.size(), 3u) << in.h.trace.text();
    // Three different reasons for skipping: the Knob itself refuses, Label has nothing that can be
    // pressed, and Gone does not exist.
    EXPECT_NE(warnings[0].find("Press of /Panel/Knob ignored: it is not interactable"), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("Press of /Panel/Label ignored: it has no button"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("Press of /Panel/Gone ignored: no such object"), std::string::npos) << warnings[2];
}

// Hears what the input step performs, as a recording would keep it.
struct Heard final : engine::InputListener {
    void performed(engine::InputKind kind, std::string_view text) override {
        // The text arrives as a view, so it is copied into a string that can be kept after the
        // call.
        lines.push_back(std::string(engine::to_string(kind)) + " " + std::string(text));
    }
    Lines lines;
};

TEST(ScriptedInput, AdSettingsAndTheAutopilotAreInputTooAndAListenerHearsEveryInputInTheFrameItRuns) {
    InputHarness in;
    Heard heard;
    engine::ScriptedInput& input = in.h.runtime.input();
    input.set_listener(&heard);
    // The exact time of the coming frame, so input due then runs in it, while input 0.01 s later
    // has to wait for the frame after.
    const double next = in.h.runtime.time().next_unscaled_time();
    ASSERT_EQ(input.add_input(engine::InputKind::autopilot, next, "on"), std::nullopt);
    ASSERT_EQ(input.add_input(engine::InputKind::ads, next, "video.rewardedVideo=finished"), std::nullopt);
    // Accepted here although its value is of no use: the form NAME=VALUE is checked on adding, the
    // value only when the setting is performed.
    ASSERT_EQ(input.add_input(engine::InputKind::ads, next, "video.rewardedVideo=maybe"), std::nullopt);
    ASSERT_EQ(input.add_input(engine::InputKind::call, next, "/Two#Counter.Add=4"), std::nullopt);
    ASSERT_EQ(input.add_input(engine::InputKind::axis, next, "Mouse X=0.5@0.01"), std::nullopt);
    ASSERT_EQ(input.add_input(engine::InputKind::press, next + 0.01, "/Panel/Knob"), std::nullopt);
    in.h.frames(1);
    // The order is by kind and not by adding: the axis was added after the call but is heard
    // first. Its hold length is left out of the text, and the useless ad setting is heard as well
    // as warned about.
    EXPECT_EQ(heard.lines, (Lines{"axis Mouse X=0.5", "autopilot on", "ads video.rewardedVideo=finished",
                                  "ads video.rewardedVideo=maybe", "call /Two#Counter.Add=4"}));
    EXPECT_TRUE(in.h.runtime.autopilot());
    const Lines warnings = in.h.warnings();
    ASSERT_EQ(warnings.size(), 1u) << in.h.trace.text();
    EXPECT_NE(warnings[0].find("Ad setting video.rewardedVideo=maybe ignored: "), std::string::npos) << warnings[0];
    heard.lines.clear();
    in.h.frames(1);
    // The hold of 0.01 s ends between the two frames, so the return to 0 is reported in the second
    // as an axis input of its own.
    EXPECT_EQ(heard.lines, (Lines{"axis Mouse X=0", "press /Panel/Knob"})) << "the end of a hold moves the axis too";

    // Errors of form or of an unknown name are reported on adding. The time is a separate argument
    // here, so the texts have no "T:" in front and the expected press form has none either.
    for (const auto& [kind, text, error] :
         {std::tuple{engine::InputKind::autopilot, "maybe", "on or off"},
          std::tuple{engine::InputKind::ads, "video", "NAME=VALUE"},
          std::tuple{engine::InputKind::press, "Panel", "expected /Path/To/Button"},
          std::tuple{engine::InputKind::axis, "Mouse Z=1", "unknown axis 'Mouse Z'"}}) {
        const auto problem = input.add_input(kind, 1.0, text);
        ASSERT_TRUE(problem) << text;
        EXPECT_NE(problem->find(error), std::string::npos) << *problem;
    }
    // The returned optional holds a message, so being true means that the input was refused.
    EXPECT_TRUE(input.add_input(engine::InputKind::press, -1.0, "/Panel/Knob")) << "no input before the run";
}

}  // namespace
}  // namespace engine_test
