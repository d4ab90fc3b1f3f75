/*
 * Checks what a scene entry gets when it names a template: its own copy of the template's tree,
 * with the entry's name, position, fields and children laid over it. The first test boots a game
 * and inspects the live objects, and the other two stop at ContentLibrary and check its errors.
 * Mistakes in an entry surface from scene(), but a template that contains itself already fails the
 * constructor.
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

TEST(TemplateCopies, AreTheTemplatesTreeRenamedMovedAndChangedByTheEntry) {
    // Shop makes three wallets: one that keeps the template's name, Left with changes of its own,
    // and one inside Right that comes through a second template, Till.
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
    // Left gives a new highScore, 7 for 5, but no scoreText, so the label checked below must still
    // come from the template: fields are replaced one by one, not as a whole component. The wallet
    // in Till changes nothing but its name and keeps 5, "wallet" and the position 1, 2, 3.
    for (const Case& c : {Case{"/Wallet", {1, 2, 3}, "5", "wallet"}, Case{"/Left", {9, 0, 0}, "7", "left sign"},
                          Case{"/Right/Inner", {1, 2, 3}, "5", "wallet"}}) {
        SCOPED_TRACE(c.wallet);
        const std::string wallet = c.wallet;
        const auto& manager = game.component<ScoreManager>(wallet);
        // An ASSERT, because the next line dereferences the reference.
        ASSERT_TRUE(manager.scoreText);
        // The template says /Wallet/Label; for Left this must have become /Left/Label, and for the
        // nested copy /Right/Inner/Label.
        EXPECT_EQ(manager.scoreText->object().path(), wallet + "/Label") << "the copy's own label";
        EXPECT_EQ(std::to_string(manager.highScore), c.score);
        EXPECT_EQ(game.object(wallet).transform().local_position(), c.position);
        EXPECT_EQ(game.component<engine::Text>(wallet + "/Sign").text(), c.sign);
    }
    // Two are the merged ScoreManager and the added Text; a third would mean that the entry's
    // ScoreManager was appended instead of merged.
    EXPECT_EQ(game.object("/Left").components().size(), 2u) << "the entry's ScoreManager is the template's";
    EXPECT_EQ(game.component<engine::Text>("/Left").text(), "added");
    EXPECT_EQ(game.object("/Left/Extra").name(), "Extra");
    // Label and Sign come from the template and Extra from the entry. The entry's Sign is matched
    // by name and changes the existing child, or there would be four.
    EXPECT_EQ(game.object("/Left").children().size(), 3u);
}

TEST(TemplateCopies, MistakesNameTheFileTheyAreIn) {
    struct Case {
        const char* name;
        const char* scene;
        const char* file;  // where the message points
        const char* message;
    };
    // Each mistake is in the scene entry, so the message must name Shop.yaml even where the
    // component itself comes from Wallet.yaml. In the first row Purse starts at column 24, hence
    // 1:24.
    const Case cases[] = {
        {"UnknownTemplate", "- { name: A, template: Purse }\n", "scenes/Shop.yaml",
         "1:24: /A: template: expected the path of a template under templates/"},
        {"FieldTheClassLacks", "- { template: Wallet, components: [ { ScoreManager: { coins: 1 } } ] }\n",
         "scenes/Shop.yaml", "1:55: /Wallet: ScoreManager.coins: expected a field of ScoreManager"},
        {"KeyOfNoObject", "- { template: Wallet, prefab: 1 }\n", "scenes/Shop.yaml", "1:23: /Wallet: expected one of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempContent folder(
            {{"build.yaml", "scenes: [Shop]\n"}, {"templates/Wallet.yaml", wallet_template}, {"scenes/Shop.yaml", c.scene}});
        const engine::ContentLibrary library(folder.root(), testing_support::game_classes());
        try {
            (void)library.scene("Shop");
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& error) {
            // rfind with position 0 can match only at the start, so this tests a prefix; the list
            // after "expected one of" is left open.
            EXPECT_EQ(std::string(error.what()).rfind(folder.file(c.file) + ":" + c.message, 0), 0u) << error.what();
        }
    }
}

TEST(TemplateCopies, ATemplateThatContainsItselfIsRefused) {
    // No Shop.yaml is written and no scene uses Doll: the cycle has to be found while the
    // templates are compiled, before any scene is asked for.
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
