/*
 * Builds content folders from YAML strings and checks what comes of entries that copy a template.
 * Two tests boot the scene in a TestRuntime, run a frame and look objects up by path. The other
 * three load the folder into a ContentLibrary and compare the text of the ContentError: a scene's
 * mistake is expected when that scene is asked for, a template's when the library is constructed,
 * so what stands inside the try differs.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ScoreManager.h"
#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prototype.h"
#include "engine/ui/Text.h"
#include "tests/TestRuntime.h"
#include "tests/engine/content/TempContent.h"

namespace engine_test {
namespace {

// A wallet whose label is its own child: the template's path to it must
// become each copy's.
constexpr const char* wallet_template = R"(name: Wallet
transform: { position: [1, 2, 3] }
components:
  - ScoreManager: { scoreText: /Wallet/Label, highScore: 5 }
children:
  - name: Label
    components: [Text]
  - name: Sign
    components:
      - Text: { text: "wallet" }
)";

// Compares a plain copy, one changed by its entry and one made through another template. A
// component in an entry changes the template's component of that class, or is added if there is
// none; children are matched by name in the same way, so Sign is changed and Extra added.
TEST(TemplateCopies, AreTheTemplatesTreeRenamedMovedAndChangedByTheEntry) {
    const TempContent folder({{"build.yaml", "scenes: [Shop]\n"},
                              {"templates/Wallet.yaml", wallet_template},
                              {"templates/Till.yaml", "name: Till\nchildren:\n  - { name: Inner, template: Wallet }\n"},
                              {"scenes/Shop.yaml", R"(- template: Wallet
- name: Left
  template: Wallet
  transform: { position: [9, 0, 0] }
  components:
    - ScoreManager: { highScore: 7 }
    - Text: { text: "added" }
  children:
    - name: Sign
      components:
        - Text: { text: "left sign" }
    - name: Extra
- name: Right
  template: Till
)"}});
    testing_support::TestRuntime game(folder.root());
    game.boot("Shop");
    game.frames(1);

    struct Case {
        const char* wallet;
        engine::Vec3 position;
        const char* score;  // the high score the content gives
        const char* sign;
    };
    // The first entry has no name, so its copy takes the template's. Left's entry overrides the
    // position, the high score of 5 and the sign's text, while Inner keeps Wallet's values, as
    // Till gives it only a name.
    for (const Case& c : {Case{"/Wallet", {1, 2, 3}, "5", "wallet"}, Case{"/Left", {9, 0, 0}, "7", "left sign"},
                          Case{"/Right/Inner", {1, 2, 3}, "5", "wallet"}}) {
        SCOPED_TRACE(c.wallet);
        const std::string wallet = c.wallet;
        const auto& manager = game.component<ScoreManager>(wallet);
        ASSERT_TRUE(manager.scoreText);
        // The template says /Wallet/Label, which for the second copy must become /Left/Label. Left
        // as written, the path would still resolve, but to the first copy's label.
        EXPECT_EQ(manager.scoreText->object().path(), wallet + "/Label") << "the copy's own label";
        EXPECT_EQ(std::to_string(manager.highScore), c.score);
        EXPECT_EQ(game.object(wallet).transform().local_position(), c.position);
        EXPECT_EQ(game.component<engine::Text>(wallet + "/Sign").text(), c.sign);
    }
    EXPECT_EQ(game.object("/Left").components().size(), 2u) << "the entry's ScoreManager is the template's";
    EXPECT_EQ(game.component<engine::Text>("/Left").text(), "added");
    EXPECT_EQ(game.object("/Left/Extra").name(), "Extra");
    // Label and Sign from the template, Extra from the entry; a Sign added instead of matched
    // would make 4.
    EXPECT_EQ(game.object("/Left").children().size(), 3u);
}

// Each row is a scene with one mistake beside a valid template. The message gives line, column and
// the object's path, in which an unnamed entry goes by its template's name.
TEST(TemplateCopies, MistakesNameTheFileTheyAreIn) {
    struct Case {
        const char* name;
        const char* scene;
        const char* file;  // where the message points
        const char* message;
    };
    // Columns count from 1 and point at the part in error: 24 in the first row is the value Purse,
    // 55 in the second is the key coins. A missing field has no place of its own, so its row
    // points at the component's key, Bonus, at 48.
    const Case cases[] = {
        {"UnknownTemplate", "- { name: A, template: Purse }\n", "scenes/Shop.yaml",
         "1:24: /A: template: expected the path of a template under templates/"},
        {"FieldTheClassLacks", "- { template: Wallet, components: [ { ScoreManager: { coins: 1 } } ] }\n",
         "scenes/Shop.yaml", "1:55: /Wallet: ScoreManager.coins: expected a field of ScoreManager"},
        {"KeyOfNoObject", "- { template: Wallet, prefab: 1 }\n", "scenes/Shop.yaml", "1:23: /Wallet: expected one of"},
        {"ValueOfTheWrongType", "- { template: Wallet, components: [ { ScoreManager: { highScore: x } } ] }\n",
         "scenes/Shop.yaml", "1:66: /Wallet: ScoreManager.highScore: expected a 32-bit integer, got 'x'"},
        {"PathOfNoObject",
         "- { name: A, template: Wallet, components: [ { ScoreManager: { scoreText: /Wallet } } ] }\n",
         "scenes/Shop.yaml",
         "1:75: /A: ScoreManager.scoreText: expected the path of an object in this file, got '/Wallet'"},
        {"ChildOfTheTemplate",
         "- name: A\n  template: Wallet\n  children:\n    - { name: Sign, components: [ { Text: { text: [1] } } ] }\n",
         "scenes/Shop.yaml", "4:51: /A/Sign: Text.text: expected a string"},
        {"AddedComponentLackingARequiredField",
         "- { name: A, template: Wallet, components: [ { Bonus: { rateLink: x } } ] }\n", "scenes/Shop.yaml",
         "1:48: /A: Bonus.downloadLink: expected a string (the field is required)"},
        {"NameTaken", "- { name: A, template: Wallet }\n- { name: A, template: Wallet }\n", "scenes/Shop.yaml",
         "2:11: /A: expected a name not used by a sibling (/A is taken)"},
        {"TemplateNameTaken", "- template: Wallet\n- template: Wallet\n", "scenes/Shop.yaml",
         "2:13: /Wallet: expected a name not used by a sibling (/Wallet is taken)"},
        {"NameWithASlash", "- { name: a/b, template: Wallet }\n", "scenes/Shop.yaml",
         "1:11: (object): expected a name without '/'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempContent folder(
            {{"build.yaml", "scenes: [Shop]\n"}, {"templates/Wallet.yaml", wallet_template}, {"scenes/Shop.yaml", c.scene}});
        // Stays outside the try: the template is valid, so an error thrown here is not the one
        // looked for and must fail the test.
        const engine::ContentLibrary library(folder.root(), testing_support::game_classes());
        try {
            (void)library.scene("Shop");
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& error) {
            // Searching backwards from position 0 can match only at the start, so the message must
            // begin with this text and may go on after it.
            EXPECT_EQ(std::string(error.what()).rfind(folder.file(c.file) + ":" + c.message, 0), 0u) << error.what();
        }
    }
}

// A template that copies another is compiled from the other's compiled
// form too: the other's fields that point at its objects, and the outer
// template's that point into the copy, point at each copy's own objects
// wherever in the scene the copy lands.
TEST(TemplateCopies, OfTemplatesThatCopyTemplatesPointAtTheirOwnObjects) {
    // Floor and Tile come before the first Till, so a link kept as a place counted within the
    // template would reach the wrong object. Left's entry reaches two levels down, to change
    // Inner's high score and turn its Sign off.
    const TempContent folder({{"build.yaml", "scenes: [Shop]\n"},
                              {"templates/Wallet.yaml", wallet_template},
                              {"templates/Till.yaml", R"(name: Till
components: [ { ScoreManager: { scoreText: /Till/Inner/Sign } } ]
children:
  - { name: Inner, template: Wallet, transform: { position: [0, 1, 0] } }
)"},
                              {"scenes/Shop.yaml", R"(- name: Floor
  children: [ { name: Tile } ]
- template: Till
- name: Left
  template: Till
  children:
    - name: Inner
      components: [ { ScoreManager: { highScore: 9 } } ]
      children: [ { name: Sign, active: false } ]
)"}});
    testing_support::TestRuntime game(folder.root());
    game.boot("Shop");
    game.frames(1);
    struct Case {
        const char* till;
        const char* score;  // the inner wallet's high score
        bool sign_shown;
    };
    for (const Case& c : {Case{"/Till", "5", true}, Case{"/Left", "9", false}}) {
        SCOPED_TRACE(c.till);
        const std::string till = c.till;
        const auto& outer = game.component<ScoreManager>(till);
        ASSERT_TRUE(outer.scoreText);
        // Till's own link, which leads into the Wallet it copies.
        EXPECT_EQ(outer.scoreText->object().path(), till + "/Inner/Sign");
        const auto& inner = game.component<ScoreManager>(till + "/Inner");
        ASSERT_TRUE(inner.scoreText);
        // Wallet's link has to follow twice: from /Wallet to Till's Inner, then to where each Till
        // stands in the scene.
        EXPECT_EQ(inner.scoreText->object().path(), till + "/Inner/Label");
        EXPECT_EQ(std::to_string(inner.highScore), c.score);
        EXPECT_EQ(game.object(till + "/Inner").transform().local_position(), (engine::Vec3{0, 1, 0}));
        EXPECT_EQ(game.shown(till + "/Inner/Sign"), c.sign_shown);
    }
}

// A template that fails is reported once, as its own errors (its file, its
// paths), however many templates copy it; each copy says which it is.
TEST(TemplateCopies, ATemplateThatFailsIsReportedOnceAsItsOwn) {
    const TempContent folder(
        {{"build.yaml", "scenes: [Shop]\n"},
         {"templates/Aisle.yaml", "name: Aisle\nchildren:\n  - { name: Inner, template: Shelf }\n"},
         {"templates/Row.yaml", "name: Row\nchildren:\n  - { name: Inner, template: Shelf }\n"},
         {"templates/Shelf.yaml", "name: Shelf\ncomponents:\n  - Text: { txt: 1 }\n"}});
    try {
        // Construction alone must throw; no scene is asked for.
        const engine::ContentLibrary library(folder.root(), testing_support::game_classes());
        ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& error) {
        const std::string line = folder.file("templates/Shelf.yaml") +
                                 ":3:13: /Shelf: Text.txt: expected a field of Text, got 'txt' (did you mean text?)";
        // The whole text is compared, so reporting Shelf's own error once for each template that
        // copies it would fail here.
        EXPECT_EQ(std::string(error.what()), folder.file("templates/Aisle.yaml") +
                                                 ":3:30: /Aisle/Inner: template: "
                                                 "expected a template that compiles (Shelf does not)\n" +
                                                 folder.file("templates/Row.yaml") +
                                                 ":3:30: /Row/Inner: template: "
                                                 "expected a template that compiles (Shelf does not)\n" +
                                                 line);
    }
}

// Doll's tree would have no end, so the library must throw while it is constructed instead of
// expanding it.
TEST(TemplateCopies, ATemplateThatContainsItselfIsRefused) {
    const TempContent folder({{"build.yaml", "scenes: [Shop]\n"},
                              {"templates/Doll.yaml", "name: Doll\nchildren:\n  - { name: Inner, template: Doll }\n"}});
    try {
        const engine::ContentLibrary library(folder.root(), testing_support::game_classes());
        ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("a template that does not contain itself (Doll does)"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace engine_test
