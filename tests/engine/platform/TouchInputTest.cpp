/*
 * Tests scripted input axes from the text that sets them to the value game code reads. Probe
 * components poll one axis per frame and note changes into the log, and the harness numbers those
 * notes by frame, so expected lines give the exact frame of each change. The same runs also check
 * the traced axis events, the error for reading an unknown axis, and the messages for texts that
 * do not parse. Holds are added after the scene is set up and take effect as frames are run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/TouchInput.h"
#include "engine/runtime/ScriptedInput.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using Lines = std::vector<std::string>;

// Game code reading one axis by name every frame; it notes the value it
// sees whenever it differs from the last one.
class AxisProbe : public engine::Component {
    ENGINE_COMPONENT(AxisProbe, engine::Component)
public:
    void update() override {
        const float value = runtime().touch_input().axis(axis);
        // Since `seen` starts at 0, an axis that has rested at 0 from the start leaves no note.
        if (value == seen) return;
        seen = value;
        note(runtime(), axis + " " + engine::show_number(value));
    }
    std::string axis = "Mouse X";
    float seen = 0.0f;
};

// A scene of probes, one per axis name; the runtime runs at 60 frames per
// second, so frame N has the unscaled time N / 60.
struct Probes {
    // Boots the empty scene and runs one frame before adding the probes. Each object is named
    // after its axis, which is how an error message can be matched to its probe, and `axis` is set
    // before the object is woken.
    explicit Probes(const std::vector<std::string>& axes)
        : h(engine_data("frame"), [](engine::ClassRegistry& r) { r.add<AxisProbe>(); }) {
        h.runtime.boot("Empty");
        h.frames(1);
        for (const std::string& axis : axes) {
            engine::SceneObject& object = h.runtime.world().create(axis);
            object.add_component<AxisProbe>().axis = axis;
            h.runtime.world().wake(object);
        }
    }
    // ASSERT_EQ returns from the function it stands in, so this helper must return void, and a
    // rejected text ends the helper but not the calling test.
    void hold(const char* text) { ASSERT_EQ(h.runtime.input().add_axis(text), std::nullopt) << text; }
    // "N: what the probe saw" for every change a probe saw in frame N.
    Lines seen() {
        Lines kept;
        std::string frame;
        for (const std::string& line : h.log()) {
            // A "frame N" line opens a frame; the notes after it belong to that N until the next
            // such line.
            if (line.starts_with("frame "))
                frame = line.substr(6);
            else
                kept.push_back(frame + ": " + line);
        }
        return kept;
    }
    EngineHarness h;
};

TEST(TouchInput, ScriptedAxesHoldForTheirTimeOrUntilSetAgain) {
    Probes game({"Mouse X", "Mouse Y", "Vertical"});
    // The texts of `outrider run --axis`.
    game.hold("0.5:Mouse X=2@0.25");
    game.hold("1:Mouse X=1@1");
    game.hold("1.5:Mouse X=-1");  // takes over: the hold from 1 s ends at 2 s without touching it
    game.hold("2:Mouse Y=3@0.5");
    game.hold("2.25:Mouse Y=4@0.5");  // takes over, and its own hold ends at 2.75 s
    game.hold("3:Vertical=0.5@1");
    // Holds count unscaled time, as the player's fingers do.
    game.h.runtime.time().set_time_scale(0.0f);
    // Runs past frame 240, where the last hold ends: 3 s plus 1 s is 4 s, times 60.
    game.h.frames(241);
    EXPECT_EQ(game.seen(), (Lines{"30: Mouse X 2", "45: Mouse X 0", "60: Mouse X 1", "90: Mouse X -1", "120: Mouse Y 3",
                                  "135: Mouse Y 4", "165: Mouse Y 0", "180: Vertical 0.5", "240: Vertical 0"}));
    EXPECT_FLOAT_EQ(game.h.runtime.touch_input().axis(engine::InputAxis::mouse_x), -1.0f);
    // Nine changes match the nine lines above; the replaced holds, due to end at 2 s and 2.5 s,
    // add none.
    EXPECT_EQ(game.h.trace.events("axis").size(), 9u) << "each change once";
    EXPECT_TRUE(game.h.runtime.input().empty());
    EXPECT_TRUE(game.h.warnings().empty()) << game.h.trace.text();
}

TEST(TouchInput, ASettingInTheSameFrameAsTheEndOfAHoldWins) {
    Probes game({"Horizontal"});
    game.hold("0.5:Horizontal=1@0.5");
    // Falls on frame 60, exactly when the first hold ends: 0.5 s plus 0.5 s.
    game.hold("1:Horizontal=-1");
    game.h.frames(61);
    EXPECT_EQ(game.seen(), (Lines{"30: Horizontal 1", "60: Horizontal -1"}));
    EXPECT_EQ(game.h.trace.events("axis").size(), 2u) << "no 0 in between";
}

TEST(TouchInput, ReadingAnAxisThatDoesNotExistIsAnErrorOfTheReader) {
    Probes game({"Mouse Z", "Mouse ScrollWheel"});
    game.h.frames(1);
    const Lines errors = game.h.errors();
    // Two probes ran but one error is expected: the scroll wheel is a known axis and reads 0.
    ASSERT_EQ(errors.size(), 1u) << game.h.trace.text();
    EXPECT_NE(errors[0].find("AxisProbe on /Mouse Z update: no input axis 'Mouse Z' (the axes are Mouse X, Mouse Y, "
                             "Mouse ScrollWheel, Horizontal, Vertical, Tilt)"),
              std::string::npos)
        << errors[0];
    EXPECT_TRUE(game.seen().empty()) << "the other axis rests at 0";
}

struct AxisCase {
    const char* text;
    // Matched as a substring, so a row may give only the start of a long message.
    std::optional<std::string> error;  // a part of the message; nullopt: accepted
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AxisCase. It makes failures show the text of the row.
void PrintTo(const AxisCase& row, std::ostream* out) { *out << row.text; }

class AddAxis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AddAxis, ParsesTimeNameValueAndHold) {
    EngineHarness h(engine_data("frame"));
    const std::optional<std::string> problem = h.runtime.input().add_axis(GetParam().text);
    if (!GetParam().error) {
        EXPECT_EQ(problem, std::nullopt);
        return;
    }
    ASSERT_TRUE(problem.has_value()) << "accepted";
    EXPECT_NE(problem->find(*GetParam().error), std::string::npos) << *problem;
}

const std::string form = "expected T:NAME=VALUE[@SECONDS], got ";
const std::string axes = "(the axes are Mouse X, Mouse Y, Mouse ScrollWheel, Horizontal, Vertical, Tilt)";

// Names must match exactly, including case and trailing blanks. 1e3 is accepted while 1e39 is
// refused, being beyond the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddAxis,
    ::testing::Values(AxisCase{"0:Mouse X=1", std::nullopt}, AxisCase{"1.5:Mouse ScrollWheel=-0.25@0.1", std::nullopt},
                      AxisCase{"2:Horizontal=1e3@1000", std::nullopt}, AxisCase{"2:Vertical=0", std::nullopt},
                      AxisCase{"Mouse X=1", form + "'Mouse X=1'"}, AxisCase{"1:Mouse X", form + "'1:Mouse X'"},
                      AxisCase{"1:=1", form}, AxisCase{"-1:Mouse X=1", form}, AxisCase{"soon:Mouse X=1", form},
                      AxisCase{"1:Mouse Z=1", "unknown axis 'Mouse Z' in '1:Mouse Z=1' " + axes},
                      AxisCase{"1:mouse x=1", "unknown axis 'mouse x'"},
                      AxisCase{"1:Mouse X =1", "unknown axis 'Mouse X '"},
                      AxisCase{"1:Mouse X=", "expected a finite number as the value of Mouse X, got '1:Mouse X='"},
                      AxisCase{"1:Mouse X=fast", "expected a finite number as the value of Mouse X"},
                      AxisCase{"1:Mouse X=nan", "expected a finite number"},
                      AxisCase{"1:Mouse X=inf", "expected a finite number"},
                      AxisCase{"1:Mouse X=1e39", "expected a finite number"},
                      AxisCase{"1:Mouse X=1@", "expected a hold of more than 0 seconds after '@', got '1:Mouse X=1@'"},
                      AxisCase{"1:Mouse X=1@0", "expected a hold of more than 0 seconds"},
                      AxisCase{"1:Mouse X=1@-2", "expected a hold of more than 0 seconds"},
                      AxisCase{"1:Mouse X=1@long", "expected a hold of more than 0 seconds"}));

}  // namespace
}  // namespace engine_test
