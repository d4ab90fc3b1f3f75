/*
 * Checks where a RectTransform places an element inside its parent's rectangle. Each row supplies
 * the component's fields as YAML text; the test wraps them in a one-object prototype, instantiates
 * it in the runtime's world and compares rect_in() for the row's parent with the expected
 * rectangle. The rows cover default fields, anchors at a single point and anchors that stretch.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Prototype.h"
#include "engine/content/YamlFile.h"
#include "engine/ui/RectTransform.h"
#include "tests/TestRuntime.h"

namespace {

using engine::ScreenRect;
using testing_support::test_data;
using testing_support::TestRuntime;

struct PlaceCase {
    const char* what;
    // A YAML flow mapping, pasted right after "- RectTransform: ", so it has to fit on that line.
    const char* fields;
    ScreenRect parent;
    ScreenRect placed;  // from the bottom left
};

// GoogleTest finds this by argument-dependent lookup and names the row by its text in its output.
void PrintTo(const PlaceCase& row, std::ostream* out) { *out << row.what; }

class RectTransformPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(RectTransformPlaces, AnElementWithinItsParent) {
    TestRuntime game(test_data("widgets"));
    const engine::Prototype prototype = engine::Prototype::compile(
        engine::read_yaml_text(std::string("- name: Box\n  components:\n    - RectTransform: ") + GetParam().fields,
                               "box.yaml"),
        false, "box.yaml", game.content);
    const auto& rect = *prototype.instantiate(game.runtime.world()).front()->get_component<engine::RectTransform>();
    EXPECT_EQ(rect.rect_in(GetParam().parent), GetParam().placed) << GetParam().what;
}

const ScreenRect screen{0, 0, 1920, 1080};

// With the margin, the anchors span the parent's 400 x 300 and size adds -40 and -20, which gives
// 360 x 280. The centred pivot splits the loss between both sides, so the corner moves from (100,
// 200) to (120, 210).
INSTANTIATE_TEST_SUITE_P(
    Layouts, RectTransformPlaces,
    ::testing::Values(
        PlaceCase{"centred by default", "{ size: [200, 100] }", screen, {860, 490, 200, 100}},
        PlaceCase{"top right corner, moved in",
                  "{ anchor_min: [1, 1], anchor_max: [1, 1], pivot: [1, 1], position: [-40, -30], size: [300, 90] }",
                  screen,
                  {1580, 960, 300, 90}},
        PlaceCase{"bottom left of a parent that is not at the origin",
                  "{ anchor_min: [0, 0], anchor_max: [0, 0], pivot: [0, 0], position: [10, 20], size: [50, 40] }",
                  {100, 200, 400, 300},
                  {110, 220, 50, 40}},
        PlaceCase{"stretched over the parent, less a margin",
                  "{ anchor_min: [0, 0], anchor_max: [1, 1], size: [-40, -20] }",
                  {100, 200, 400, 300},
                  {120, 210, 360, 280}},
        PlaceCase{"stretched across the top, pivot on its top edge",
                  "{ anchor_min: [0, 1], anchor_max: [1, 1], pivot: [0.5, 1], size: [0, 120] }",
                  screen,
                  {0, 960, 1920, 120}},
        PlaceCase{"pivot at a side: the position moves that side's point",
                  "{ anchor_min: [1, 0.5], anchor_max: [1, 0.5], pivot: [1, 0.5], position: [-120, 200], size: [520, 130] }",
                  screen,
                  {1280, 675, 520, 130}}));

}  // namespace
