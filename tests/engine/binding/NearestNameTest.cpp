#include "engine/binding/NearestName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(NearestName, FindsTheNameOneSlipAwayAndNothingForAStranger) {
    const std::vector<std::string> events = {"scene.load", "scene.loaded", "pref", "prefs.saved", "press", "quit"};
    const struct {
        const char* typed;
        const char* nearest;
    } cases[] = {
        {"scene.loded", "scene.loaded"},  // a letter left out
        {"scene.lodaed", "scene.loaded"},  // two letters swapped is one slip
        {"Scene.Loaded", "scene.loaded"},  // case aside
        {"prees", "press"},
        {"qiut", "quit"},
        {"explosion", ""},  // nothing close enough to be a typo
    };
    for (const auto& c : cases) EXPECT_EQ(nearest_name(c.typed, events), c.nearest) << c.typed;
}

}  // namespace
}  // namespace engine
