/*
 * Checks how a content folder is loaded: the build list, the assets, the templates and the scenes.
 * Each test writes a small temporary folder, builds a library over it and looks at the result or
 * at the text of the ContentError. The moment of failure matters: the build list, assets and
 * templates are read when the library is built, while a scene is read when it is asked for. So
 * errors of the first kind are expected from the constructor, and those of a scene from the call
 * to scene().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <vector>

#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prototype.h"
#include "tests/TestRuntime.h"
#include "tests/engine/content/TempContent.h"

namespace engine_test {
namespace {

using engine::ContentError;
using engine::ContentLibrary;

// The tests here check files and their layout, so they share the game's class registry instead of
// making their own.
const engine::ClassRegistry& classes() { return testing_support::game_classes(); }

struct FolderCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    const char* file;  // relative to the folder
    const char* text;
    const char* message;  // what follows "<folder>/<file>:"
};

// The instantiation below puts Cases/ in front of this suite's name, so the plain tests that also
// use the name ContentFolder stay a separate suite.
class ContentFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ContentFolder, RejectsMalformedBuildListsAndAssets) {
    const FolderCase& row = GetParam();
    // Starts from a valid build list. The row then replaces it or adds an assets file beside it,
    // so the row's text is the only thing wrong in the folder.
    TempContent folder({{"build.yaml", "scenes: [Menu]\n"}});
    folder.write(row.file, row.text);
    try {
        const ContentLibrary library(folder.root(), classes());
        // Reached only if the constructor accepted the folder. It records a failure and does not
        // throw, so the catch below is not involved.
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& error) {
        // The whole text is compared, position included, so a change of wording or of the reported
        // column breaks the row.
        EXPECT_EQ(std::string(error.what()), folder.file(row.file) + ":" + row.message);
    }
}

// Positions are line and column, both counted from 1, and point at the value at fault. In
// SceneTwice the second Menu starts at column 22, so that is reported and not the first one at
// column 10. A list left open is noticed only where the text ends, which is why BuildListSyntax
// reports 2:1 for a one-line file. In AssetsTab the tab counts as one column, which puts the colon
// after Click at column 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentFolder,
    ::testing::Values(
        FolderCase{"NoScenes", "build.yaml", "scenes: []\n", "1:9: expected at least one scene"},
        FolderCase{"SceneTwice", "build.yaml", "scenes: [Menu, Game, Menu]\n", "1:22: scene listed twice: Menu"},
        FolderCase{"SceneOutsideTheFolder", "build.yaml", "scenes: [../Menu]\n", "1:10: expected a scene name"},
        FolderCase{"SceneInASubfolder", "build.yaml", "scenes: [Levels/One]\n", "1:10: expected a scene name"},
        FolderCase{"OtherKey", "build.yaml", "levels: [Menu]\n", "1:1: expected { scenes: [names in build order] }"},
        FolderCase{"ExtraKey", "build.yaml", "scenes: [Menu]\nlevels: 2\n",
                   "1:1: expected { scenes: [names in build order] }"},
        FolderCase{"BuildListSyntax", "build.yaml", "scenes: [Menu\n",
                   "2:1: expected ']' to close the list (YAML: end of sequence flow not found)"},
        FolderCase{"BuildListIndentation", "build.yaml", "scenes:\n  - Menu\n - Game\n",
                   "3:2: expected the map to go on with 'key: value' at its indentation (YAML: end of map not found)"},
        FolderCase{"AssetsTab", "assets.yaml", "audio:\n\tClick: { length: 1 }\n",
                   "2:7: expected a key before ':' (YAML: illegal map value)"},
        FolderCase{"AssetsNotAMap", "assets.yaml", "- Click\n",
                   "1:1: expected a map of audio, sprites, textures, materials"},
        FolderCase{"UnknownAssetKind", "assets.yaml", "sounds: {}\n",
                   "1:1: expected one of audio, sprites, textures, materials"},
        FolderCase{"AudioNotAMap", "assets.yaml", "audio: [Click]\n", "1:8: audio: expected a map of clip names"},
        FolderCase{"ClipWithoutLength", "assets.yaml", "audio:\n  Click: { volume: 1 }\n",
                   "2:10: audio.Click: expected { length: seconds from 0 to 1e9 }"},
        FolderCase{"ClipWithNegativeLength", "assets.yaml", "audio:\n  Click: { length: -1 }\n",
                   "2:10: audio.Click: expected { length: seconds from 0 to 1e9 }"},
        FolderCase{"ClipThatIsANumber", "assets.yaml", "audio:\n  Click: 0.4\n",
                   "2:10: audio.Click: expected { length: seconds from 0 to 1e9 }"},
        FolderCase{"SpritesNotAList", "assets.yaml", "sprites: CoinIcon\n", "1:10: sprites: expected a list of names"},
        FolderCase{"MaterialNotAName", "assets.yaml", "materials: [[Chrome]]\n", "1:13: materials: expected a name"},
        FolderCase{"MaterialsNeitherListNorMap", "assets.yaml", "materials: Chrome\n",
                   "1:12: materials: expected a list of names or a map of materials"},
        FolderCase{"MaterialColourNegative", "assets.yaml", "materials:\n  Glow: { color: [1, -1, 0] }\n",
                   "2:9: materials.Glow: expected {} or { color: [r, g, b] or [r, g, b, a] of numbers from 0 }"},
        FolderCase{"MaterialColourTooLong", "assets.yaml", "materials:\n  Glow: { color: [1, 1, 1, 1, 1] }\n",
                   "2:9: materials.Glow: expected {} or { color: [r, g, b] or [r, g, b, a] of numbers from 0 }"},
        FolderCase{"MaterialOtherSetting", "assets.yaml", "materials:\n  Glow: { colour: [1, 1, 1] }\n",
                   "2:9: materials.Glow: expected {} or { color: [r, g, b] or [r, g, b, a] of numbers from 0 }"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentFolder, MustExistAndHaveABuildList) {
    TempContent folder;
    // A folder that does not exist must give the same error type as bad content, not a file system
    // exception.
    EXPECT_THROW(ContentLibrary(folder.root() / "missing", classes()), ContentError);
    try {
        // The folder exists but is empty, so the error names the build list and has no line or
        // column.
        const ContentLibrary library(folder.root(), classes());
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& error) {
        EXPECT_EQ(std::string(error.what()), folder.file("build.yaml") + ": cannot be read: no such file");
    }
}

TEST(ContentFolder, ReadsScenesAssetsAndTemplates) {
    const TempContent folder({{"build.yaml", "scenes: [Menu, Game]\n"},
                              {"assets.yaml", "audio: { Click: { length: 0.25 } }\nsprites: [Coin]\n"},
                              {"scenes/Menu.yaml", "- name: Canvas\n"},
                              {"templates/Crate.yaml", "name: Crate\n"},
                              {"templates/Cars/Chief.yaml", "name: Chief\n"},
                              {"templates/Cars/Notes.txt", "not a template\n"}});
    const ContentLibrary library(folder.root(), classes());
    // The order of the build list is kept as written, not sorted.
    EXPECT_EQ(library.build_list(), (std::vector<std::string>{"Menu", "Game"}));
    // Stops the test on null, because the next line follows the pointer.
    ASSERT_NE(library.assets().audio("Click"), nullptr);
    EXPECT_FLOAT_EQ(library.assets().audio("Click")->length, 0.25f);
    EXPECT_NE(library.assets().sprite("Coin"), nullptr);
    // Names are kept apart by kind: Click is an audio clip and no sprite, and Coin is a sprite and
    // no texture.
    EXPECT_EQ(library.assets().sprite("Click"), nullptr);
    EXPECT_EQ(library.assets().texture("Coin"), nullptr);
    EXPECT_EQ(library.scene("Menu").objects().size(), 1u);
    // The library was built without complaint although this scene has no file; the error comes
    // only when the scene is asked for.
    EXPECT_THROW((void)library.scene("Game"), ContentError) << "listed, but there is no file";

    const engine::Template* chief = library.find_template("Cars/Chief");
    ASSERT_NE(chief, nullptr);
    EXPECT_EQ(chief->path, "Cars/Chief");
    EXPECT_EQ(chief->file, folder.file("templates/Cars/Chief.yaml"));
    // Compares pointers: a second lookup must return the same object, not an equal copy.
    EXPECT_EQ(library.find_template("Cars/Chief"), chief) << "compiled once";
    EXPECT_EQ(chief->prototype->objects().at(0).name, "Chief");
    // Unknown or oddly written names give null and no exception. Joined to the templates folder,
    // ../build would lead to build.yaml and Cars/./Chief to a real template, so a name has to
    // match in its exact form.
    for (const char* outside : {"Missing", "../build", "/Crate", "Cars//Chief", "Cars/./Chief", "Cars\\Chief", ""})
        EXPECT_EQ(library.find_template(outside), nullptr) << outside;
    // The paths come in sorted order, without the extension, and the text file in the same folder
    // is left out.
    EXPECT_EQ(library.template_paths(), (std::vector<std::string>{"Cars/Chief", "Crate"}));
}

// A template is read when the library loads, once: a scene compiled later
// copies the template as loaded, whatever became of its file since, and a
// copy in a copy reads nothing again.
TEST(ContentFolder, ACopyOfATemplateInASceneStartsFromTheTemplateAsLoaded) {
    const TempContent folder({{"build.yaml", "scenes: [Yard]\n"},
                              {"scenes/Yard.yaml", "- template: Stack\n- template: Crate\n  name: Spare\n"},
                              {"templates/Crate.yaml", "name: Crate\nchildren: [ { name: Lid } ]\n"},
                              {"templates/Stack.yaml", "name: Stack\nchildren: [ { template: Crate } ]\n"}});
    const ContentLibrary library(folder.root(), classes());
    // With one template file gone and the other no longer valid YAML, any second read of either
    // would fail the test.
    std::filesystem::remove(folder.file("templates/Crate.yaml"));
    folder.write("templates/Stack.yaml", "not: [a template");
    std::vector<std::string> paths;
    for (const auto& object : library.scene("Yard").objects()) paths.push_back(object.path);
    // Parents come before their children. The scene's own name Spare replaces Crate at the top of
    // that copy, and the path of its Lid follows, while the copy inside Stack keeps the name
    // Crate.
    EXPECT_EQ(paths, (std::vector<std::string>{"/Stack", "/Stack/Crate", "/Stack/Crate/Lid", "/Spare", "/Spare/Lid"}));
}

TEST(ContentFolder, FilesThatWouldHangOrExhaustTheLoaderAreRefused) {
    // Each level doubles the one below: 2^40 values once the aliases are expanded.
    std::string bomb = "- &l0 { name: A }\n";
    // The file itself stays at 41 short lines; the size appears only when each alias is followed,
    // so a limit on file size would not catch it.
    for (int level = 1; level <= 40; ++level)
        bomb += "- &l" + std::to_string(level) + " { name: L" + std::to_string(level) + ", children: [*l" +
                std::to_string(level - 1) + ", *l" + std::to_string(level - 1) + "] }\n";
    // A list nested 100000 deep, which could use up the stack of a parser that recurses once per
    // level.
    std::string deep = "- name: Root\n  components: [ Text: { text: ";
    for (int i = 0; i < 100000; ++i) deep += "[";
    for (int i = 0; i < 100000; ++i) deep += "]";
    deep += " } ]\n";
    const TempContent folder({{"build.yaml", "scenes: [Bomb, Deep, Pipe]\n"},
                              {"scenes/Bomb.yaml", bomb},
                              {"scenes/Deep.yaml", deep}});
    // Opening a FIFO for reading normally waits until someone writes to it. Nobody does here, so
    // the loader has to look at the kind of file before it opens it, or the test hangs.
    ASSERT_EQ(::mkfifo(folder.file("scenes/Pipe.yaml").c_str(), 0600), 0);
    // Building the library succeeds with all three files present, since scenes are not read yet.
    const ContentLibrary library(folder.root(), classes());
    const std::pair<const char*, std::string> cases[] = {
        {"Bomb", "values (aliases included)"},
        {"Deep", "values nest deeper than 100 levels"},
        {"Pipe", folder.file("scenes/Pipe.yaml") + ": cannot be read: a FIFO, not a regular file"},
    };
    for (const auto& [scene, message] : cases) {
        try {
            (void)library.scene(scene);
            ADD_FAILURE() << scene << " accepted";
        } catch (const ContentError& error) {
            // Looks for a part of the message only, as the text around it differs from case to
            // case.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// Both faults concern files read as the library is built, so the constructor has to throw.
TEST(ContentFolder, ALinkLoopOrADirectoryInPlaceOfAFileIsAContentError) {
    const std::pair<const char*, std::string> cases[] = {
        {"loop", "templates/Loop.yaml: cannot be read: Too many levels of symbolic links"},
        {"assets", "assets.yaml: cannot be read: a directory, not a regular file"},
    };
    for (const auto& [setup, message] : cases) {
        TempContent folder({{"build.yaml", "scenes: [Menu]\n"}});
        if (std::string(setup) == "loop") {
            std::filesystem::create_directories(folder.root() / "templates");
            // A relative link is resolved from the folder it lies in, so this one points at
            // itself.
            std::filesystem::create_symlink("Loop.yaml", folder.root() / "templates" / "Loop.yaml");
        } else {
            // Other tests load without an assets.yaml, so the file may be absent. A directory of
            // that name must not be taken for an absent file.
            std::filesystem::create_directories(folder.root() / "assets.yaml");
        }
        try {
            const ContentLibrary library(folder.root(), classes());
            ADD_FAILURE() << setup << " accepted";
        } catch (const ContentError& error) {
            // The message starts with the path of the temporary folder, so only the part after it
            // is searched for.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// The target lies in another folder under another name. A loader that resolved the link before
// naming the template would list Police, or a path outside the templates folder.
TEST(ContentFolder, ALinkedTemplateIsNamedByItsLinkNotByItsTarget) {
    const TempContent elsewhere({{"Police.yaml", "name: Chief\n"}});
    const TempContent folder({{"build.yaml", "scenes: [Menu]\n"}});
    std::filesystem::create_directories(folder.root() / "templates" / "Cars");
    std::filesystem::create_symlink(elsewhere.root() / "Police.yaml",
                                    folder.root() / "templates" / "Cars" / "Chief.yaml");
    const ContentLibrary library(folder.root(), classes());
    EXPECT_EQ(library.template_paths(), (std::vector<std::string>{"Cars/Chief"}));
    const engine::Template* chief = library.find_template("Cars/Chief");
    ASSERT_NE(chief, nullptr);
    // The object's name comes from the contents of the target, which shows that the link was
    // followed and read.
    EXPECT_EQ(chief->prototype->objects().at(0).name, "Chief");
}

TEST(ContentFolder, ABrokenTemplateFailsTheContentAsItLoads) {
    // The template is a list, but a template holds one object as a map. No scene uses it and Menu
    // has no file, so the error can only come from reading the templates while the library is
    // built.
    const TempContent folder({{"build.yaml", "scenes: [Menu]\n"}, {"templates/Broken.yaml", "- name: A\n"}});
    try {
        const ContentLibrary library(folder.root(), classes());
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& error) {
        EXPECT_EQ(std::string(error.what()), folder.file("templates/Broken.yaml") + ":1:1: expected one object");
    }
}

}  // namespace
}  // namespace engine_test
