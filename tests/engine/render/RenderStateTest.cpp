/*
 * Checks what render state setters do to the engine's state and to its trace, a log of JSON lines
 * that the tests read back. Each test boots a small scene from the render test data, changes
 * lights, trails, meshes, cameras or material colours through their setters or scripted calls,
 * then compares the recorded lines with exact text. A table of changes covers values that are
 * accepted, and separate tests cover refused values, bad content, shared materials and scripted
 * input. Booting and running one frame come before a component is looked up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/runtime/MaterialColors.h"
#include "engine/runtime/ScriptedInput.h"
#include "tests/TestRuntime.h"
#include "tests/TraceBodies.h"

namespace {

using engine::Color;
using testing_support::bodies;
using testing_support::test_data;
using testing_support::TestRuntime;

// The Street scene: a car with a head light that leaves a trail, and two
// renderers sharing the material Glow.
struct Street : TestRuntime {
    Street() : TestRuntime(test_data("render")) {
        boot("Street");
        frames(1);
    }
    engine::Light& head_light() { return component<engine::Light>("/Car/Head light"); }
    engine::TrailRenderer& trail() { return component<engine::TrailRenderer>("/Car/Head light"); }
    engine::MeshRenderer& body() { return component<engine::MeshRenderer>("/Car/Body"); }
    // The lookup result is dereferenced without a check, so the content must hold a material named
    // Glow. The reference points at the content's own asset, which is why tests can compare
    // addresses with it.
    const engine::Material& glow() { return *content.assets().material("Glow"); }
    // The events of the state components, without when they happened.
    std::vector<std::string> changes() const {
        std::vector<std::string> seen;
        // Lines come out grouped by event kind in this order, and not in the order they happened
        // across kinds. A trail change made before a light change is still listed after it. Camera
        // events are not collected here.
        for (const char* event : {"light", "flare", "trail", "mesh_renderer", "emission", "material"})
            for (const std::string& line : testing_support::bodies(trace.events(event))) seen.push_back(line);
        return seen;
    }
};

// One row of the table: the label used in failure output, the change to apply, and the exact trace
// lines expected after applying it twice.
struct ChangeCase {
    const char* what;
    std::function<void(Street&)> change;
    std::vector<std::string> recorded;  // nothing when the state stays as it was
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ChangeCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ChangeCase& row, std::ostream* out) { *out << row.what; }

class StateChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(StateChange, IsRecordedOnceWhenItChangesAnything) {
    // Every row gets its own booted scene, so one row's change cannot hide or add events in
    // another.
    Street street;
    GetParam().change(street);
    GetParam().change(street);  // the same again changes nothing
    EXPECT_EQ(street.changes(), GetParam().recorded) << GetParam().what;
    // A refused value also leaves the state alone, so without this check a row that expects no
    // events would pass for the wrong reason.
    EXPECT_TRUE(street.trace.matching({R"("level":"error")"}).empty()) << GetParam().what;
}

// Both prefixes stop after the comma behind the path. A row appends the changed fields and the
// closing brace, so only the part that differs is spelled out.
const std::string light = R"({"event":"light","path":"/Car/Head light",)";
const std::string trail = R"({"event":"trail","path":"/Car/Head light",)";

// Test names come from the row's index because the labels contain spaces, which GoogleTest does
// not allow in names. The "light colour" row is Case2, and inserting a row renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateChange,
    ::testing::Values(
        ChangeCase{"light intensity",
                   [](Street& s) { s.head_light().set_intensity(0.35f); },
                   {light + R"("intensity":0.35})"}},
        ChangeCase{"light intensity as the content has it", [](Street& s) { s.head_light().set_intensity(0); }, {}},
        ChangeCase{"light colour",
                   [](Street& s) {
                       s.head_light().set_color({1, 0.5f, 0, 1});
                   },
                   {light + R"("r":1,"g":0.5,"b":0,"a":1})"}},
        ChangeCase{"light colour as the content has it",
                   [](Street& s) {
                       // Equal to the colour the scene gives the light, so even the first of the
                       // two calls must record nothing.
                       s.head_light().set_color({1, 0.9f, 0.8f, 1});
                   },
                   {}},
        ChangeCase{"light switched off",
                   [](Street& s) { s.head_light().set_enabled(false); },
                   {light + R"("enabled":false})"}},
        ChangeCase{"flare removed",
                   [](Street& s) { s.head_light().remove_flare(); },
                   {R"({"event":"flare","path":"/Car/Head light","flare":""})"}},
        ChangeCase{"trail hidden", [](Street& s) { s.trail().set_enabled(false); }, {trail + R"("enabled":false})"}},
        ChangeCase{
            "trail stops emitting", [](Street& s) { s.trail().set_emitting(false); }, {trail + R"("emitting":false})"}},
        ChangeCase{"trail time", [](Street& s) { s.trail().set_time(0.25f); }, {trail + R"("time":0.25})"}},
        ChangeCase{"mesh hidden",
                   [](Street& s) { s.body().set_enabled(false); },
                   {R"({"event":"mesh_renderer","path":"/Car/Body","enabled":false})"}},
        ChangeCase{"mesh glows",
                   [](Street& s) {
                       // The expected text holds 0.1, not 0.10000000149, so floats must be written
                       // in short form and not widened to double first.
                       s.body().set_emission({0.1f, 0.2f, 0.3f, 1});
                   },
                   {R"({"event":"emission","path":"/Car/Body","r":0.1,"g":0.2,"b":0.3,"a":1})"}},
        ChangeCase{"material colour",
                   [](Street& s) {
                       s.runtime.materials().set_color(s.glow(), {0.9f, 0.1f, 0.1f, 1});
                   },
                   {R"({"event":"material","name":"Glow","r":0.9,"g":0.1,"b":0.1,"a":1})"}},
        ChangeCase{"material colour as the assets have it",
                   [](Street& s) {
                       // The same colour that Glow starts with, so setting it is no change.
                       s.runtime.materials().set_color(s.glow(), {0.2f, 0.4f, 0.6f, 1});
                   },
                   {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(RenderState, UnusableValuesAreRefusedWithAnErrorAndChangeNothing) {
    Street street;
    street.head_light().set_intensity(-0.5f);
    // NaN compares false with everything, so a plain "below 0" test would let it through.
    // Infinity, used for the trail time below, would pass such a test too.
    street.head_light().set_intensity(std::numeric_limits<float>::quiet_NaN());
    street.trail().set_time(-1);
    street.trail().set_time(std::numeric_limits<float>::infinity());
    // Both getters still give the scene's values, 0 and 0.5, after two refusals each.
    EXPECT_FLOAT_EQ(street.head_light().intensity(), 0);
    EXPECT_FLOAT_EQ(street.trail().time(), 0.5f);
    EXPECT_TRUE(street.changes().empty());
    const auto errors = street.trace.matching({R"("level":"error")"});
    // Stops the test on a wrong count, so the indexing below stays in bounds. Errors follow call
    // order: 0 and 1 are the intensities, 2 and 3 the times.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("Light on /Car/Head light: intensity -0.5 refused, expected a number from 0"),
              std::string::npos);
    EXPECT_NE(errors[2].find("TrailRenderer on /Car/Head light: time -1 refused, expected seconds from 0"),
              std::string::npos);
}

TEST(RenderState, ContentValuesThatCannotWorkFallBackToTheDefaultsWithAnError) {
    TestRuntime game(test_data("render"));
    game.boot("Broken");
    game.frames(1);
    EXPECT_FLOAT_EQ(game.component<engine::Camera>("/Wide").field_of_view(), engine::Camera::default_field_of_view);
    // Near 10 is usable by itself, but with far 5 the pair breaks 0 < near < far, so both values
    // fall back together.
    EXPECT_FLOAT_EQ(game.component<engine::Camera>("/Inverted").near(), engine::Camera::default_near);
    EXPECT_FLOAT_EQ(game.component<engine::Camera>("/Inverted").far(), engine::Camera::default_far);
    EXPECT_FLOAT_EQ(game.component<engine::Light>("/Lamp").intensity(), engine::Light::default_intensity);
    EXPECT_FLOAT_EQ(game.component<engine::TrailRenderer>("/Lamp").time(), engine::TrailRenderer::default_time);
    // The spot type survives although range and angle are replaced: a bad value does not reset the
    // whole component.
    EXPECT_EQ(game.component<engine::Light>("/Spot").type(), engine::Light::Type::spot);
    EXPECT_FLOAT_EQ(game.component<engine::Light>("/Spot").range(), engine::Light::default_range);
    EXPECT_FLOAT_EQ(game.component<engine::Light>("/Spot").spot_angle(), engine::Light::default_spot_angle);
    std::vector<std::string> messages;
    // Drops the fields ahead of the message and keeps the rest, closing brace included. A line
    // without a message would make substr throw.
    for (const std::string& line : game.trace.matching({R"("level":"error")"}))
        messages.push_back(line.substr(line.find("\"message\"")));
    // Comparing the whole list pins the order and also fails on any extra error.
    EXPECT_EQ(
        messages,
        (std::vector<std::string>{
            R"("message":"Camera on /Wide: field_of_view 180 refused, expected degrees between 0 and 180; using 60"})",
            R"("message":"Camera on /Inverted: near 10 and far 5 do not make a view (0 < near < far); using 0.3 and 1000"})",
            R"("message":"Light on /Lamp: intensity -1 refused, expected a number from 0"})",
            R"("message":"TrailRenderer on /Lamp: time -0.5 refused, expected seconds from 0"})",
            R"("message":"Light on /Spot: range -3 refused, expected a number above 0"})",
            R"("message":"Light on /Spot: spot_angle 180 refused, expected degrees above 0 and below 180"})",
        }));
}

TEST(RenderState, AMaterialsColourIsSharedByItsRenderersAndKeptPerRuntime) {
    Street street;
    const engine::Material& glow = street.glow();
    EXPECT_EQ(street.component<engine::MeshRenderer>("/Sign").material(), &glow);
    EXPECT_EQ(street.body().material(), &glow);
    EXPECT_EQ(street.runtime.materials().color(glow), (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(street.runtime.materials().color(*street.content.assets().material("Chrome")), Color::white());

    // Set through the asset and read back through a renderer's material pointer, which shows that
    // both lead to the same colour entry.
    street.runtime.materials().set_color(glow, Color::black());
    EXPECT_EQ(street.runtime.materials().color(*street.body().material()), Color::black());

    // A second game over the same content starts from the designer's colour.
    engine::Runtime other(street.content);
    // Both runtimes are asked about the same asset object. Had the black been written into the
    // content, it would show up here.
    EXPECT_EQ(other.materials().color(glow), (Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST(RenderState, ScriptedCallsAndButtonsReachTheBoundSetters) {
    Street street;
    // Each call names an object path, a component, a setter and its argument. An accepted call
    // returns nullopt; otherwise the test stops and prints the call.
    for (const char* call :
         {"0.01:/Car/Head light#Light.set_intensity=0.35", "0.01:/Car/Head light#Light.set_enabled=false",
          "0.01:/Car/Head light#TrailRenderer.set_emitting=false", "0.01:/Car/Head light#TrailRenderer.set_time=2",
          "0.01:/Sign#MeshRenderer.set_enabled=false", "0.01:/Rig/Lens#Camera.set_field_of_view=75"})
        ASSERT_EQ(street.runtime.input().add_call(call), std::nullopt) << call;
    // The queued calls take effect while the frame runs, so the trace is read only afterwards.
    street.frames(1);
    EXPECT_EQ(street.changes(), (std::vector<std::string>{
                                    light + R"("intensity":0.35})",
                                    light + R"("enabled":false})",
                                    trail + R"("emitting":false})",
                                    trail + R"("time":2})",
                                    R"({"event":"mesh_renderer","path":"/Sign","enabled":false})",
                                }));
    // The camera change is checked separately because changes() does not gather that kind.
    EXPECT_EQ(bodies(street.trace.events("camera")),
              (std::vector<std::string>{R"({"event":"camera","path":"/Rig/Lens","field_of_view":75})"}));
}

}  // namespace
