// A button that loads a scene by name must name one of the build list: the
// content loader, and so `outrider check`, refuses any other.
#include <gtest/gtest.h>

#include <string>

#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prototype.h"
#include "tests/TestRuntime.h"
#include "tests/engine/content/TempContent.h"

namespace {

// The position 4:80 in the expected errors comes from this text: the Button is on its fourth line,
// and 79 characters precede the argument. Changing the layout moves that position.
std::string menu_loading(const std::string& scene) {
    return "- name: Menu\n"
           "  components:\n"
           "    - MenuManager: { LoadingSplash: /Menu, moreGamesLink: \"https://a\", rateLink: \"https://b\" }\n"
           "    - Button: { on_click: [ { target: /Menu, call: MenuManager.LoadScene, arg: " +
           scene + " } ] }\n";
}

// The three names are a listed one, a misspelling and one that differs only in case, so the
// comparison has to be case-sensitive.
TEST(SceneNameArguments, MustBeInTheBuildList) {
    struct Case {
        const char* arg;
        const char* error;  // nullptr: accepted
    };
    for (const Case c : {Case{"Mission", nullptr},
                         Case{"Misson", "4:80: /Menu: Button.on_click: expected the name of a scene in build.yaml, "
                                        "got 'Misson'"},
                         Case{"mission", "4:80: /Menu: Button.on_click: expected the name of a scene in build.yaml, "
                                         "got 'mission'"}}) {
        SCOPED_TRACE(c.arg);
        const engine_test::TempContent folder({{"build.yaml", "scenes: [Menu, Mission]\n"},
                                               {"scenes/Menu.yaml", menu_loading(c.arg)},
                                               {"scenes/Mission.yaml", "- name: Ground\n"}});
        const engine::ContentLibrary content(folder.root(), testing_support::game_classes());
        try {
            (void)content.scene("Menu");
            // Reached only when the scene loads without an exception, which is right just for the
            // case that expects no error.
            EXPECT_EQ(c.error, nullptr) << "accepted";
        } catch (const engine::ContentError& error) {
            // This must stay an ASSERT: the next line appends c.error to a string, which is
            // undefined for a null pointer.
            ASSERT_NE(c.error, nullptr) << error.what();
            EXPECT_EQ(std::string(error.what()), folder.file("scenes/Menu.yaml") + ":" + c.error);
        }
    }
}

}  // namespace
