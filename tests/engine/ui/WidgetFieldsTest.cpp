/*
 * Checks how component fields written in YAML become component state, and how wrong values are
 * reported. Object descriptions are given as text, compiled against the test content and
 * instantiated in the running world, so names of sprites, textures and clips resolve through that
 * content's assets. One test reads good values back through the components; the other expects
 * compilation or instantiation to throw, and compares the whole message.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/binding/ContentError.h"
#include "engine/content/Prototype.h"
#include "engine/content/YamlFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "tests/TestRuntime.h"

namespace {

using testing_support::test_data;
using testing_support::TestRuntime;

// Builds `objects` as if read from panel.yaml, without waking them.
engine::SceneObject& build(TestRuntime& game, const std::string& objects) {
    // The file name given here is the one that error messages start with. The text must describe
    // at least one object, as the first one is returned, and the reference is good only while the
    // game's world keeps that object.
    const engine::Prototype prototype =
        engine::Prototype::compile(engine::read_yaml_text(objects, "panel.yaml"), false, "panel.yaml", game.content);
    return *prototype.instantiate(game.runtime.world()).front();
}

// Values pass through the components' own limits: a fill of 1.5 reads back as 1, while -0.25 stays
// as written because the slider's range runs from -1 to 1.
TEST(WidgetFields, DesignerValuesAreRead) {
    TestRuntime game(test_data("widgets"));
    engine::SceneObject& panel = build(game, R"(
- name: Panel
  components:
    - RectTransform: { size: [320, 48.5] }
    - Image: { sprite: Gem, fill_amount: 1.5, enabled: false }
    - RawImage: { texture: AdIcon }
    - Dropdown: { options: [Low, High], value: 1 }
    - Slider: { min_value: -1, max_value: 1, value: -0.25 }
    - AudioSource: { clip: Theme, loop: true, mute: true, volume: 0.3, play_on_awake: true }
    - Button: { interactable: false }
)");
    EXPECT_EQ(panel.get_component<engine::RectTransform>()->size(), (engine::Vec2{320.0f, 48.5f}));
    const auto& image = *panel.get_component<engine::Image>();
    EXPECT_EQ(image.sprite()->name, "Gem");
    EXPECT_FLOAT_EQ(image.fill_amount(), 1.0f);
    EXPECT_FALSE(image.enabled());
    EXPECT_EQ(panel.get_component<engine::RawImage>()->texture()->name, "AdIcon");
    // The label shows that index 1 was applied to the options listed beside it, and so picks the
    // second one.
    EXPECT_EQ(panel.get_component<engine::Dropdown>()->label(), "High");
    EXPECT_FLOAT_EQ(panel.get_component<engine::Slider>()->value(), -0.25f);
    const auto& source = *panel.get_component<engine::AudioSource>();
    EXPECT_EQ(source.clip()->name, "Theme");
    // The length is not in the text above; it comes with the clip found by name.
    EXPECT_FLOAT_EQ(source.clip()->length, 2.0f);
    EXPECT_TRUE(source.loop());
    EXPECT_TRUE(source.mute());
    EXPECT_FLOAT_EQ(source.volume(), 0.3f);
    EXPECT_FALSE(panel.get_component<engine::Button>()->interactable());
}

TEST(WidgetFields, WrongValuesNameFileLineObjectAndField) {
    struct Case {
        const char* component;
        const char* message;
    };
    // Positions count from one and point at the offending value, not its key. For the sprite case,
    // six characters of indent and dash, then "Image: { sprite: ", put Nope at column 24. In the
    // on_click case the position is that of the call's value inside the list, not of the list
    // itself.
    const Case cases[] = {
        {"RectTransform: { size: [1, 2, 3] }", "panel.yaml:4:30: /Panel: RectTransform.size: expected a vector [x, y]"},
        {"Image: { sprite: Nope }",
         "panel.yaml:4:24: /Panel: Image.sprite: expected the name of a sprite in assets.yaml, got 'Nope'"},
        {"Image: { fill_amount: full }",
         "panel.yaml:4:29: /Panel: Image.fill_amount: expected a finite number within the float range, got 'full'"},
        {"AudioSource: { clip: Boom }",
         "panel.yaml:4:28: /Panel: AudioSource.clip: expected the name of an audio clip in assets.yaml, got 'Boom'"},
        {"Dropdown: { options: Low }", "panel.yaml:4:28: /Panel: Dropdown.options: expected a list (each a string)"},
        {"Button: { interactable: maybe }", "panel.yaml:4:31: /Panel: Button.interactable: expected a bool"},
        {"Button: { on_click: [{ target: /Panel, call: Button.fly }] }",
         "panel.yaml:4:52: /Panel: Button.on_click: expected a method bound by Button, got 'fly'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        TestRuntime game(test_data("widgets"));
        try {
            build(game, std::string("\n- name: Panel\n  components:\n    - ") + c.component + "\n");
            // Reached only if nothing was thrown; without it, a wrong value that loads would pass
            // unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}  // namespace
