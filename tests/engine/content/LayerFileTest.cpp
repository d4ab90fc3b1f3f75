/*
 * Checks how layers.yaml turns into numbered physics layers, collision pairs and a query mask, and
 * how scene objects refer to those layers by name. Each test writes a folder and opens a
 * ContentLibrary on it. Mistakes in layers.yaml make the constructor throw, while an object's
 * unknown layer is reported when its scene is loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prototype.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

// The registry is built on the first call and then shared, so the returned reference stays valid
// for the libraries made from it.
const engine::ClassRegistry& classes() {
    static const engine::ClassRegistry registry = EngineHarness::make_registry({});
    return registry;
}

TEST(LayerFile, NamesTheLayersInOrderAndThePairsThatDoNotCollide) {
    const TempContent folder({{"build.yaml", "scenes: [S]\n"},
                              {"layers.yaml",
                               "layers: [Default, Ignore Raycast, Vehicle, Pickup]\n"
                               "ignore_collisions:\n"
                               "  - [Pickup, Pickup]\n"
                               "  - [Vehicle, Ignore Raycast]\n"},
                              {"scenes/S.yaml", "- name: Car\n  layer: Vehicle\n- name: Plain\n"}});
    const engine::ContentLibrary content(folder.root(), classes());
    const engine::PhysicsLayers& layers = content.layers();
    // A layer's index is its place in the list: Default 0, Ignore Raycast 1, Vehicle 2, Pickup 3.
    ASSERT_EQ(layers.count(), 4);
    EXPECT_EQ(layers.index("Pickup"), 3);
    // A pair may name one layer twice, which stops its objects from colliding with each other.
    EXPECT_FALSE(layers.collides(3, 3));
    // The file gives this pair as Vehicle, Ignore Raycast, that is 2 and 1. Asking for 1 and 2
    // shows that order does not matter.
    EXPECT_FALSE(layers.collides(1, 2));
    EXPECT_TRUE(layers.collides(2, 3));
    // Bit n stands for layer n. Bits 0, 2 and 3 are set and bit 1, Ignore Raycast, is clear.
    EXPECT_EQ(layers.default_query_mask(), 0b1101u);
    const auto& objects = content.scene("S").objects();
    EXPECT_EQ(objects[0].layer, 2);
    // Plain names no layer and so lands on layer 0.
    EXPECT_EQ(objects[1].layer, 0);
}

TEST(LayerFile, WithoutOneThereIsTheDefaultLayerOnly) {
    const TempContent folder({{"build.yaml", "scenes: [S]\n"}, {"scenes/S.yaml", "- name: A\n  layer: Default\n"}});
    const engine::ContentLibrary content(folder.root(), classes());
    EXPECT_EQ(content.layers().count(), 1);
    EXPECT_EQ(content.scene("S").objects()[0].layer, 0);
}

struct BadLayers {
    const char* name;
    const char* text;
    const char* error;  // after "layers.yaml:"
};

TEST(LayerFile, MistakesNameTheFileAndPlace) {
    // The column tells which part is wrong. In "ignore_collisions: [[A, B]]" the inner bracket is
    // at 21 and B at 25, so a pair of the wrong size is reported at 21 and an unknown name at 25.
    const BadLayers cases[] = {
        {"no list", "layers: Default\n", "1:1: expected { layers: [Default, …], ignore_collisions: [[A, B], …] }"},
        {"Default not first", "layers: [Water, Default]\n", "1:10: layers: expected \"Default\" first, as layer 0"},
        {"twice", "layers: [Default, Water, Water]\n", "1:26: layers: Water is listed twice"},
        {"not a name", "layers: [Default, [Water]]\n", "1:19: layers: expected a layer name"},
        {"unknown key", "layers: [Default]\nmatrix: []\n", "2:1: expected one of layers, ignore_collisions"},
        {"pair of three", "layers: [Default, A]\nignore_collisions: [[A, A, A]]\n",
         "2:21: ignore_collisions: expected a pair of layers [A, B]"},
        {"unknown in a pair", "layers: [Default, A]\nignore_collisions: [[A, B]]\n",
         "2:25: ignore_collisions: expected a layer of the layers list"},
    };
    for (const BadLayers& c : cases) {
        SCOPED_TRACE(c.name);
        const TempContent folder({{"build.yaml", "scenes: [S]\n"}, {"layers.yaml", c.text}, {"scenes/S.yaml", "[]\n"}});
        try {
            const engine::ContentLibrary content(folder.root(), classes());
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& error) {
            EXPECT_EQ(std::string(error.what()), folder.file("layers.yaml") + ":" + c.error);
        }
    }
    // Default and L1 to L32 make 33 names. The list is left open here and gets its closing bracket
    // when the file is written.
    std::string many = "layers: [Default";
    for (int i = 1; i <= 32; ++i) many += ", L" + std::to_string(i);
    const TempContent folder({{"build.yaml", "scenes: [S]\n"}, {"layers.yaml", many + "]\n"}});
    EXPECT_THROW(engine::ContentLibrary(folder.root(), classes()), engine::ContentError) << "33 layers";
}

TEST(LayerFile, AnObjectOnAnUnknownLayerIsAContentError) {
    const TempContent folder({{"build.yaml", "scenes: [S]\n"},
                              {"layers.yaml", "layers: [Default, Vehicle]\n"},
                              {"scenes/S.yaml", "- name: Car\n  layer: Vehicel\n- name: Old\n  layer: 1\n"}});
    const engine::ContentLibrary content(folder.root(), classes());
    try {
        // One exception carries both mistakes, one per line, so loading goes on past the first bad
        // object. Old's layer 1 is refused although Vehicle has that index: layers go by name. Its
        // message has no suggestion, unlike that for the near miss Vehicel.
        content.scene("S");
        ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& error) {
        const std::string file = folder.file("scenes/S.yaml");
        EXPECT_EQ(std::string(error.what()),
                  file +
                      ":2:10: /Car: layer: expected a layer of layers.yaml (Default, Vehicle), got 'Vehicel' "
                      "(did you mean Vehicle?)\n" +
                      file + ":4:10: /Old: layer: expected a layer of layers.yaml (Default, Vehicle), got '1'");
    }
}

}  // namespace
}  // namespace engine_test
