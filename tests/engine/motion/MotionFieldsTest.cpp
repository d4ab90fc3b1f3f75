/*
 * Checks how component fields written in YAML are read, printed back and refused. Each case writes
 * a tiny content folder with a one-object scene around a snippet of component text. The first test
 * boots that scene and compares the fields as the engine prints them; the second only loads it and
 * compares the full error text, position included. The layer lists differ between the two: Water
 * exists in the first and not in the second.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/binding/Binder.h"
#include "engine/binding/ClassInfo.h"
#include "engine/binding/ContentError.h"
#include "engine/classes/BuiltinClasses.h"
#include "engine/content/ContentLibrary.h"
#include "engine/motion/LayerSet.h"
#include "engine/motion/MotionFields.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/core/EngineHarness.h"

namespace motion_test {
namespace {

using namespace engine;

// Has a single field, so the printed text of a layer mask can be compared whole.
class Sensor : public Component {
    ENGINE_COMPONENT(Sensor, Component)
public:
    static void bind(Binder<Sensor>& b) { b.field("layers", &Sensor::layers); }
    LayerSet layers;
};

void add_classes(ClassRegistry& registry) {
    register_builtin_classes(registry);
    registry.add<Sensor>();
}

const ClassRegistry& classes() {
    // Built on the first call and then shared by the cases, which need the classes for loading but
    // no running engine.
    static const ClassRegistry registry = engine_test::EngineHarness::make_registry(add_classes);
    return registry;
}

// The fields of the one component of the scene's one object, as inspect shows them.
std::string shown(const std::string& component) {
    // The snippet becomes a list item as it stands, so both a bare class name and a name with a
    // mapping work.
    const engine_test::TempContent folder({{"build.yaml", "scenes: [S]\n"},
                                           {"layers.yaml", "layers: [Default, Road, Water]\n"},
                                           {"scenes/S.yaml", "- name: A\n  components:\n    - " + component + "\n"}});
    engine_test::EngineHarness harness(folder.root(), add_classes);
    harness.runtime.boot("S");
    harness.frames(1);
    const Component& made = *harness.object("/A").components().front();
    std::string text;
    // Fields print in the order the class lists them, and the expected strings depend on that
    // order.
    for (const FieldInfo* field : ClassInfo::of(made).fields()) text += field->name + "=" + field->show(made) + ";";
    return text;
}

TEST(MotionFields, ContentWritesMasksCurvesAndBoxesByName) {
    // Written as Water, Default but shown as Default, Water: a mask holds a set of layers, so the
    // written order is lost and names come back in the order of layers.yaml.
    EXPECT_EQ(shown("Sensor: { layers: [Water, Default] }"), "layers=[Default, Water];");
    EXPECT_EQ(shown("Sensor: { layers: [] }"), "layers=[];");
    // Leaving the field out keeps the member's default, every layer, while the empty list above
    // means no layer at all.
    EXPECT_EQ(shown("Sensor"), "layers=every layer;");
    // Only stiffness is written, so the other four values show that a partial curve keeps its
    // defaults. The search looks for one piece of the text because the component prints other
    // fields too.
    EXPECT_NE(shown("WheelCollider: { sideways_friction: { stiffness: 2 } }")
                  .find("sideways_friction={ extremum_slip: 0.2, extremum_value: 1, asymptote_slip: 0.5, "
                        "asymptote_value: 0.75, stiffness: 2 }"),
              std::string::npos);
    EXPECT_EQ(shown("MeshCollider: { boxes: [{ size: [2, 1, 2], euler: [0, 90, 0] }] }"),
              "is_trigger=false;walkable=false;boxes=[{ center: [0, 0, 0], size: [2, 1, 2], euler: [0, 90, 0] }];");
    EXPECT_NE(shown("RigidBody: { constraints: [freeze_rotation_y], center_of_mass: [0, -1, 0] }")
                  .find("constraints=[freeze_rotation_y];center_of_mass=[0, -1, 0];"),
              std::string::npos);
    // An unset centre of mass prints as null, which keeps it apart from a written [0, 0, 0].
    EXPECT_NE(shown("RigidBody").find("center_of_mass=null;"), std::string::npos);
}

TEST(MotionFields, MistakesNameThePlaceAndWhatWasExpected) {
    struct Case {
        const char* component;
        const char* error;  // after "scenes/S.yaml:"
    };
    const Case cases[] = {
        {"Sensor: { layers: [Road, Wter] }",
         "3:32: /A: Sensor.layers: expected a layer of layers.yaml (Default, Road), got 'Wter'"},
        {"Sensor: { layers: Road }",
         "3:25: /A: Sensor.layers: expected a list of layer names of layers.yaml (Default, Road)"},
        {"WheelCollider: { forward_friction: { grip: 1 } }",
         "3:44: /A: WheelCollider.forward_friction: expected a friction curve { extremum_slip, extremum_value, "
         "asymptote_slip, asymptote_value, stiffness }"},
        {"MeshCollider: { boxes: [{ size: big }] }", "3:39: /A: MeshCollider.boxes: expected a vector [x, y, z]"},
        {"MeshCollider", "3:7: /A: MeshCollider.boxes: expected a list (the field is required)"},
        {"RigidBody: { constraints: [freeze_x] }",
         "3:34: /A: RigidBody.constraints: expected one of freeze_position_x, freeze_position_y, freeze_position_z, "
         "freeze_rotation_x, freeze_rotation_y, freeze_rotation_z"},
        {"CapsuleCollider: { direction: w }", "3:37: /A: CapsuleCollider.direction: expected one of x, y, z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        const engine_test::TempContent folder(
            {{"build.yaml", "scenes: [S]\n"},
             {"layers.yaml", "layers: [Default, Road]\n"},
             {"scenes/S.yaml", std::string("- name: A\n  components:\n    - ") + c.component + "\n"}});
        const ContentLibrary content(folder.root(), classes());
        try {
            content.scene("S");
            // Reached only when the load returns without throwing; without this line an accepted
            // mistake would pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& error) {
            // The temporary folder's path is part of the message, so it is joined on here instead
            // of being written in the table.
            EXPECT_EQ(std::string(error.what()), folder.file("scenes/S.yaml") + ":" + c.error);
        }
    }
}

}  // namespace
}  // namespace motion_test
