// `inspect --format json` gives each field as the JSON value it holds.
#include "app/ShownValue.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/CliRun.h"

namespace {

using nlohmann::ordered_json;

// Each row is checked on its own. Unquoted text becomes a number, a bool or null where it reads as
// one, and quoted text loses its quotes and escapes but stays a string. Brackets make an array
// whose entries are typed by the same rules, and braces inside them make an object whose bare and
// quoted values both come out as strings.
TEST(ShownValue, IsTypedAsTheValueItStandsFor) {
    const struct {
        const char* shown;
        ordered_json json;
    } cases[] = {
        {"32", 32},
        {"-0.5", -0.5},
        {"1e+06", 1e6},
        {"true", true},
        {"false", false},
        {"\"0\"", "0"},  // quoted text stays text, even when it reads as a number
        {"\"say \\\"hi\\\"\"", "say \"hi\""},
        {"center", "center"},
        {"/Canvas/Price", "/Canvas/Price"},
        {"none", nullptr},
        {"[300, 90]", ordered_json::array({300, 90})},
        {"[\"objName\"]", ordered_json::array({"objName"})},
        {"[]", ordered_json::array()},
        {"[{ target: /Menu, call: MenuManager.LoadScene, arg: \"MiddleEast\" }]",
         ordered_json::array({{{"target", "/Menu"}, {"call", "MenuManager.LoadScene"}, {"arg", "MiddleEast"}}})},
        {"Game over, try again", "Game over, try again"},  // text with more after a comma stays whole
    };
    for (const auto& c : cases) EXPECT_EQ(shown_value_json(c.shown), c.json) << c.shown;
}

TEST(ShownValue, InspectGivesTypedFieldsAndMarksTheClassDefaults) {
    const testing_support::CliResult run = testing_support::run_outrider({"inspect", "Inventory", "--format", "json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const ordered_json scene = ordered_json::parse(run.out);
    // Walks the whole tree with a stack of pointers into `scene`, which must stay alive and
    // unchanged meanwhile, and returns a copy of the fields of the first component with that path
    // and class. A miss gives a JSON null rather than an exception. The subscripts read a const
    // object and so insert nothing: the path, components and children keys have to be there.
    const auto find = [&](const std::string& path, const std::string& type) -> ordered_json {
        std::vector<const ordered_json*> pending;
        for (const ordered_json& root : scene) pending.push_back(&root);
        while (!pending.empty()) {
            const ordered_json& object = *pending.back();
            pending.pop_back();
            if (object["path"] == path)
                for (const ordered_json& component : object["components"])
                    if (component["class"] == type) return component["fields"];
            for (const ordered_json& child : object["children"]) pending.push_back(&child);
        }
        return nullptr;
    };
    const ordered_json rect = find("/Canvas/Coins", "RectTransform");
    // A miss in `find` stops the test here, before the null is subscripted by name. The output is
    // cut to 2000 characters to keep the failure message readable.
    ASSERT_TRUE(rect.is_object()) << run.out.substr(0, 2000);
    EXPECT_EQ(rect["size"]["value"], ordered_json::array({300, 90}));
    EXPECT_EQ(rect["size"]["default"], false);
    const ordered_json text = find("/Canvas/Coins", "Text");
    EXPECT_EQ(text["text"]["value"], "0") << "a label's text is a string";
    EXPECT_TRUE(text["font_size"]["value"].is_number());
    const ordered_json clips = find("/Canvas/WeaponName", "Animation");
    EXPECT_EQ(clips["clips"]["value"], ordered_json::array({"objName"}));
    EXPECT_EQ(clips["play_automatically"]["value"], false);
    EXPECT_TRUE(clips["default_clip"]["default"].get<bool>()) << clips.dump();
    // The transform is a member of the object itself beside its components, so it is read from the
    // first root directly and not through `find`.
    const ordered_json transform = scene[0]["transform"];
    EXPECT_TRUE(transform["scale"].is_array() && transform["scale"][0].is_number()) << transform.dump();
}

}  // namespace
