/*
 * Feeds broken YAML to the content loader and checks that each error names the file, line and
 * column, the object where one is known, and what was expected. Each table row is written into a
 * temporary content folder, loaded with a registry made for the test, and compared with the full
 * text of the ContentError. The last test loads a broken scene in a running game, where the error
 * is logged and the current scene stays. The component classes have no behaviour of their own;
 * only their bound names and types matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/binding/ContentError.h"
#include "engine/binding/EventList.h"
#include "engine/content/ContentLibrary.h"
#include "engine/runtime/SceneManager.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::Ref;
using engine::SceneObject;

// A field of each kind a designer may set.
class Typed : public engine::Component {
    ENGINE_COMPONENT(Typed, engine::Component)
public:
    // The table depends on these names: suggestions are drawn from them, as in cuont giving count
    // and Fier giving Fire. A new name close to one of the misspelled ones could change an
    // expected message.
    static void bind(engine::Binder<Typed>& b) {
        b.field("count", &Typed::count);
        b.field("speed", &Typed::speed);
        b.field("flag", &Typed::flag);
        b.field("offset", &Typed::offset);
        b.field("tint", &Typed::tint);
        b.field("target", &Typed::target);
        b.field("recorder", &Typed::recorder);
        b.field("spawn", &Typed::spawn);
        b.field("clip", &Typed::clip);
        b.field("list", &Typed::list);
        b.field("events", &Typed::events);
        // One method without an argument and one with an int let the rows cover both an arg that
        // is not wanted and an arg of the wrong type.
        b.method("Fire", &Typed::Fire);
        b.method("Set", &Typed::Set);
    }
    // The bodies stay empty because the rows fail while the content is being compiled, before any
    // event could call them.
    void Fire() {}
    void Set(int) {}
    // The range is that of a signed 32-bit integer: the row with 2147483648 is one above the
    // largest value, 2147483647, and is refused instead of wrapping.
    std::int32_t count = 0;
    // Must be finite and fit a float. 1e39 would fit a double but is above the float limit of
    // about 3.4e38, so it is refused, as is .nan.
    float speed = 0;
    bool flag = false;
    // Takes exactly three numbers. A bad element is reported at the element, the x at 3:28, but a
    // wrong length at the start of the list, 3:24.
    engine::Vec3 offset;
    // Takes three or four numbers, none below 0. Unlike the vector, a bad channel is reported at
    // the start of the list: -1 in [1, -1, 0] gives 3:22.
    engine::Color tint;
    // Must name an object in the same file, so a path that is not there is already an error at
    // load time.
    Ref<SceneObject> target;
    // The object must exist and also carry a Recorder; the row pointing to /Other fails on the
    // second condition.
    Ref<Recorder> recorder;
    const engine::Template* spawn = nullptr;
    // Looked up among the clips of assets.yaml. The test folder defines Boom alone, so Bang is
    // unknown.
    const engine::AudioClip* clip = nullptr;
    // Each element is checked by the same rule as count, and the error points to the element,
    // though the message names only the field.
    std::vector<std::int32_t> list;
    engine::EventList events;
};

class NeedsTarget : public engine::Component {
    ENGINE_COMPONENT(NeedsTarget, engine::Component)
public:
    // A required field must end up with a value: leaving it out and setting it to null give the
    // same message. Both are placed at the component's name, not at the null.
    static void bind(engine::Binder<NeedsTarget>& b) { b.field("target", &NeedsTarget::target).required(); }
    Ref<SceneObject> target;
};

// Shared by the table test and the run-time test. Recorder, which the rows use too, is not added
// here, so the harness's registry has to supply it.
void add_classes(engine::ClassRegistry& registry) {
    registry.add<Typed>();
    registry.add<NeedsTarget>();
}

struct ErrorCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    const char* text;     // of scenes/Bad.yaml, or of templates/Bad.yaml when `in_template`
    // Both count from 1: in "- name: A/B" the value starts at the ninth character, giving 1:9.
    const char* place;    // "line:column"
    // Begins with the object's path where the error belongs to an object. Errors in the YAML
    // itself, such as a key given twice, have none.
    const char* message;  // what follows "file:line:column: "
    // Defaults to false so that scene rows can leave it out; only the row ErrorInATemplate sets
    // it.
    bool in_template = false;
};

// An empty fixture that carries the row type. Its tests run as Cases/ContentErrors, so the plain
// TEST at the end, named ContentErrors, forms a separate suite.
class ContentErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ContentErrors, NameTheFilePlaceObjectAndWhatWasExpected) {
    const ErrorCase& row = GetParam();
    // For the template row no scenes/Bad.yaml is written, although build.yaml lists the scene. The
    // error must therefore come while the library is being constructed, before the scene is asked
    // for.
    const std::string file = row.in_template ? "templates/Bad.yaml" : "scenes/Bad.yaml";
    // The other files are valid, so the row's text is the one thing wrong. The template Good lets
    // the template row name an existing template, which leaves its count as the only error. The
    // folder is created outside the try block because the handler still needs its path.
    const TempContent folder({{"build.yaml", "scenes: [Bad]\n"},
                              {"assets.yaml", "audio: { Boom: { length: 1 } }\n"},
                              {"templates/Good.yaml", "name: Good\n"},
                              {file, row.text}});
    // Templates are compiled as the content loads; scenes when first asked for.
    try {
        // Declared before the library and so destroyed after it, which keeps the registry alive
        // for as long as the library exists.
        const engine::ClassRegistry classes = EngineHarness::make_registry(add_classes);
        const engine::ContentLibrary content(folder.root(), classes);
        content.scene("Bad");
        // Reached only if nothing was thrown. Without it, a row whose content loads without an
        // error would pass, because the check sits in the handler.
        ADD_FAILURE() << "the content was accepted";
    } catch (const engine::ContentError& error) {
        // Compares the whole message, so a change of wording in the loader has to be made in the
        // table too. An exception of another type is not caught here and fails the test.
        EXPECT_EQ(std::string(error.what()), folder.file(file) + ":" + row.place + ": " + row.message);
    }
}

// Keep one YAML line per string literal, so that places can be counted off. In "    - Typed: {
// count: many }" the class name starts at column 7, the key at 16 and the value at 23. An unknown
// field is reported at its key, a bad value at the value, and a missing required field at the
// class name. The unclosed list in YamlSyntax is noticed only when the text ends, hence 3:1 after
// two lines. The function at the end takes each test's name from its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentErrors,
    ::testing::Values(
        ErrorCase{"UnknownComponent",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Nope\n",
                  "3:7", "/Root: expected a registered component class, got 'Nope'"},
        ErrorCase{"UnknownComponentWithFields",
                  "- name: Root\n"
                  "  children:\n"
                  "    - name: Child\n"
                  "      components:\n"
                  "        - Recorder\n"
                  "        - Nope: { a: 1 }\n",
                  "6:11", "/Root/Child: expected a registered component class, got 'Nope'"},
        ErrorCase{"UnknownField",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Recorder: { name: r, colour: red }\n",
                  "3:28", "/Root: Recorder.colour: expected a field of Recorder (name), got 'colour'"},
        ErrorCase{"MisspelledField",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { cuont: 1 }\n",
                  "3:16", "/Root: Typed.cuont: expected a field of Typed, got 'cuont' (did you mean count?)"},
        ErrorCase{"MisspelledComponent",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Recordr\n",
                  "3:7", "/Root: expected a registered component class, got 'Recordr' (did you mean Recorder?)"},
        ErrorCase{"IntegerOfWrongType",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { count: many }\n",
                  "3:23", "/Root: Typed.count: expected a 32-bit integer, got 'many'"},
        ErrorCase{"IntegerOutOfRange",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { count: 2147483648 }\n",
                  "3:23", "/Root: Typed.count: expected a 32-bit integer, got '2147483648'"},
        ErrorCase{"NumberOfWrongType",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { speed: [1] }\n",
                  "3:23", "/Root: Typed.speed: expected a finite number within the float range"},
        ErrorCase{"BoolOfWrongType",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { flag: maybe }\n",
                  "3:22", "/Root: Typed.flag: expected a bool"},
        ErrorCase{"EnabledOfWrongType",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { enabled: 2 }\n",
                  "3:25", "/Root: Typed.enabled: expected a bool"},
        ErrorCase{"VectorElement",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { offset: [1, x, 3] }\n",
                  "3:28", "/Root: Typed.offset: expected a finite number within the float range, got 'x'"},
        ErrorCase{"VectorLength",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { offset: [1, 2] }\n",
                  "3:24", "/Root: Typed.offset: expected a vector [x, y, z]"},
        ErrorCase{"ColourChannel",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { tint: [1, -1, 0] }\n",
                  "3:22", "/Root: Typed.tint: expected a colour [r, g, b] or [r, g, b, a] of numbers from 0"},
        ErrorCase{"ColourLength",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { tint: [1, 1] }\n",
                  "3:22", "/Root: Typed.tint: expected a colour [r, g, b] or [r, g, b, a] of numbers from 0"},
        ErrorCase{"ListElement",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { list: [1, two] }\n",
                  "3:26", "/Root: Typed.list: expected a 32-bit integer, got 'two'"},
        ErrorCase{"UnknownReferencePath",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { target: /Root/Missing }\n",
                  "3:24", "/Root: Typed.target: expected the path of an object in this file, got '/Root/Missing'"},
        ErrorCase{"ReferenceToAnObjectWithoutTheComponent",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { recorder: /Other }\n"
                  "- name: Other\n",
                  "3:26", "/Root: Typed.recorder: expected the path of an object with a Recorder component"},
        ErrorCase{"UnknownTemplate",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { spawn: Nowhere/Thing }\n",
                  "3:23", "/Root: Typed.spawn: expected the path of a template under templates/, got 'Nowhere/Thing'"},
        ErrorCase{"UnknownAudioClip",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { clip: Bang }\n",
                  "3:22", "/Root: Typed.clip: expected the name of an audio clip in assets.yaml, got 'Bang'"},
        ErrorCase{"MissingRequiredField",
                  "- name: Root\n"
                  "  children:\n"
                  "    - name: Child\n"
                  "      components:\n"
                  "        - NeedsTarget\n",
                  "5:11", "/Root/Child: NeedsTarget.target: expected an object path (the field is required)"},
        ErrorCase{"MissingRequiredFieldAmongOthers",
                  "- name: Root\n"
                  "  components:\n"
                  "    - NeedsTarget: { enabled: false }\n",
                  "3:7", "/Root: NeedsTarget.target: expected an object path (the field is required)"},
        ErrorCase{"RequiredFieldSetToNull",
                  "- name: Root\n"
                  "  components:\n"
                  "    - NeedsTarget: { target: null }\n",
                  "3:7", "/Root: NeedsTarget.target: expected an object path (the field is required)"},
        ErrorCase{"EventCallToUnknownClass",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { events: [ { target: /Root, call: Nope.Fire } ] }\n",
                  "3:49",
                  "/Root: Typed.events: expected a registered component class before the dot, or "
                  "SceneObject.set_active, got 'Nope'"},
        ErrorCase{"EventCallToAMisspelledMethod",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { events: [ { target: /Root, call: Typed.Fier } ] }\n",
                  "3:49", "/Root: Typed.events: expected a method bound by Typed, got 'Fier' (did you mean Fire?)"},
        ErrorCase{"EventCallToUnboundMethod",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { events: [ { target: /Root, call: Typed.Jump } ] }\n",
                  "3:49", "/Root: Typed.events: expected a method bound by Typed, got 'Jump'"},
        ErrorCase{"EventCallToAnObjectWithoutTheClass",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { events: [ { target: /Root, call: Recorder.Ping } ] }\n",
                  "3:36", "/Root: Typed.events: expected an object with a Recorder component"},
        ErrorCase{"EventCallArgumentForAMethodWithout",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { events: [ { target: /Root, call: Typed.Fire, arg: 1 } ] }\n",
                  "3:66", "/Root: Typed.events: expected no arg: the method takes nothing"},
        ErrorCase{"EventCallArgumentOfWrongType",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { events: [ { target: /Root, call: Typed.Set, arg: x } ] }\n",
                  "3:65", "/Root: Typed.events: expected a 32-bit integer, got 'x'"},
        ErrorCase{"EventCallSetActiveWithoutTarget",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { events: [ { call: SceneObject.set_active, arg: true } ] }\n",
                  "3:26", "/Root: Typed.events: expected a target: /Path for SceneObject.set_active"},
        ErrorCase{"EventCallUnknownKey",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { events: [ { target: /Root, call: Typed.Fire, when: now } ] }\n",
                  "3:61", "/Root: Typed.events: expected one of target, call, arg"},
        ErrorCase{"UnknownObjectKey",
                  "- name: Root\n"
                  "  colour: red\n",
                  "2:3", "/Root: expected one of name, template, tag, layer, active, transform, components, children"},
        ErrorCase{"ObjectKeyOfWrongType",
                  "- name: Root\n"
                  "  active: sometimes\n",
                  "2:11", "/Root: active: expected a bool"},
        ErrorCase{"UnknownTransformKey",
                  "- name: Root\n"
                  "  transform: { spin: 5 }\n",
                  "2:16", "/Root: transform.spin: expected one of position, euler, scale"},
        ErrorCase{"MissingName",
                  "- name: Root\n"
                  "  children:\n"
                  "    - tag: Player\n",
                  "3:7", "/Root/(object): expected a name without '/'"},
        ErrorCase{"NameWithASlash", "- name: A/B\n", "1:9", "(object): expected a name without '/'"},
        ErrorCase{"FieldGivenTwice",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { count: 1, count: 2 }\n",
                  "3:26", "the key 'count' is given twice (first at line 3)"},
        ErrorCase{"ObjectKeyGivenTwice",
                  "- name: Root\n"
                  "  name: Other\n",
                  "2:3", "the key 'name' is given twice (first at line 1)"},
        ErrorCase{"NumberThatIsNotANumber",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { speed: .nan }\n",
                  "3:23", "/Root: Typed.speed: expected a finite number within the float range, got '.nan'"},
        ErrorCase{"NumberBeyondTheFloatRange",
                  "- name: Root\n"
                  "  components:\n"
                  "    - Typed: { speed: 1e39 }\n",
                  "3:23", "/Root: Typed.speed: expected a finite number within the float range, got '1e39'"},
        ErrorCase{"AliasThatContainsItself", "- &a { name: Loop, children: [ *a ] }\n", "1:3",
                  "an alias that contains itself"},
        ErrorCase{"SiblingsWithOneName",
                  "- name: Root\n"
                  "- name: Root\n",
                  "2:9", "/Root: expected a name not used by a sibling (/Root is taken)"},
        ErrorCase{"ComponentsNotAList",
                  "- name: Root\n"
                  "  components: Recorder\n",
                  "2:15", "/Root: expected a list of components"},
        ErrorCase{"SceneNotAList", "name: Root\n", "1:1", "expected a list of objects"},
        ErrorCase{"YamlSyntax",
                  "- name: Root\n"
                  "  components: [Recorder\n",
                  "3:1", "expected ']' to close the list (YAML: end of sequence flow not found)"},
        ErrorCase{"ErrorInATemplate",
                  "name: Probe\n"
                  "components:\n"
                  "  - Typed: { spawn: Good, count: 1.5 }\n",
                  "3:34", "/Probe: Typed.count: expected a 32-bit integer, got '1.5'", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the game runs, a broken scene must not end it: the ContentError turns into one logged error
// and the game goes on in the scene it has.
TEST(ContentErrors, ABrokenSceneAtRunTimeIsLoggedWithItsPlace) {
    const TempContent folder({{"build.yaml", "scenes: [Good, Bad]\n"},
                              {"scenes/Good.yaml", "- name: Stays\n  components: [ { Recorder: { name: G } } ]\n"},
                              {"scenes/Bad.yaml", "- name: Root\n  components:\n    - Typed: { count: many }\n"}});
    // Construction and boot succeed although Bad is broken, because a scene is compiled only when
    // it is first asked for.
    EngineHarness h(folder.root(), add_classes);
    // No scene is named here; the game starts in Good, the first in build.yaml.
    h.runtime.boot();
    h.frames(1);
    h.runtime.scenes().load_async("Bad");
    // Frames have to run after load_async for the request to be carried out and its failure
    // logged.
    h.frames(2);
    const auto errors = h.errors();
    // Exactly one error: the failed load is neither reported twice nor tried again on the second
    // frame. The assert also guards the access to errors[0].
    ASSERT_EQ(errors.size(), 1u) << h.trace.text();
    // Searches for a part of the line, since the log may put more around it. The place has the
    // same file:line:column form as in the table, with 3:23 pointing to the word many.
    EXPECT_NE(errors[0].find("Scene 'Bad' failed to load: " + folder.file("scenes/Bad.yaml") +
                             ":3:23: /Root: Typed.count: expected a 32-bit integer"),
              std::string::npos)
        << errors[0];
    // The failed load must leave the old scene whole, so both its name and its object are checked.
    // Unloading Good before Bad had compiled would lose Stays.
    EXPECT_EQ(h.runtime.scenes().current_name(), "Good");
    EXPECT_NE(h.runtime.find("Stays"), nullptr);
}

}  // namespace
}  // namespace engine_test
