/*
 * Checks how image components report changes to the trace. Each test boots the same scene, runs
 * one frame so that loading is finished, then changes components directly and compares the events
 * written. A change that leaves the state as it was must write nothing, and an image event carries
 * sprite, fill and enabled state together, so one line is enough to know the whole state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/TestRuntime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace {

using testing_support::TestRuntime;
using testing_support::test_data;

TEST(Image, EveryChangeIsOneEventWithTheWholeState) {
    TestRuntime game(test_data("widgets"));
    game.boot("Media");
    game.frames(1);
    auto& bar = game.component<engine::Image>("/Canvas/Bar");
    auto& hidden = game.component<engine::Image>("/Canvas/Hidden");
    EXPECT_FALSE(hidden.enabled());
    // This has to be checked before the first change, since it shows that every event compared
    // below comes from the calls in this test.
    EXPECT_TRUE(game.trace.events("image").empty()) << "the state from the content is not a change";

    // Eight calls give six events: 7.0 is held at 1, so the 1.0 after it changes nothing, and
    // neither does the second disable.
    bar.set_fill_amount(0.25f);
    bar.set_fill_amount(7.0f);
    bar.set_fill_amount(1.0f);
    bar.set_sprite(nullptr);
    bar.set_enabled(false);
    bar.set_enabled(false);
    // Enabling the image while it has no sprite is already a change, so its first event has an
    // empty sprite name.
    hidden.set_enabled(true);
    hidden.set_sprite(game.content.assets().sprite("Gem"));

    EXPECT_EQ(game.trace.events("image"),
              (std::vector<std::string>{
                  R"({"frame":0,"time":0,"event":"image","path":"/Canvas/Bar","sprite":"Coin","fill":0.25,"enabled":true})",
                  R"({"frame":0,"time":0,"event":"image","path":"/Canvas/Bar","sprite":"Coin","fill":1,"enabled":true})",
                  R"({"frame":0,"time":0,"event":"image","path":"/Canvas/Bar","sprite":"","fill":1,"enabled":true})",
                  R"({"frame":0,"time":0,"event":"image","path":"/Canvas/Bar","sprite":"","fill":1,"enabled":false})",
                  R"({"frame":0,"time":0,"event":"image","path":"/Canvas/Hidden","sprite":"","fill":1,"enabled":true})",
                  R"({"frame":0,"time":0,"event":"image","path":"/Canvas/Hidden","sprite":"Gem","fill":1,"enabled":true})",
              }));
}

TEST(RawImage, TextureChangesAreRecorded) {
    TestRuntime game(test_data("widgets"));
    game.boot("Media");
    game.frames(1);
    // The component is added while the game runs. Adding it must not write an event with an empty
    // texture, or the last count below would be two.
    auto& icon = game.object("/Canvas/Bar").add_component<engine::RawImage>();
    icon.set_texture(game.content.assets().texture("AdIcon"));
    // The same texture again is no change, so the count for it stays at one.
    icon.set_texture(game.content.assets().texture("AdIcon"));
    icon.set_texture(nullptr);
    EXPECT_EQ(game.trace.matching({R"("event":"raw_image","path":"/Canvas/Bar","texture":"AdIcon"})"}).size(), 1u);
    EXPECT_EQ(game.trace.matching({R"("event":"raw_image","path":"/Canvas/Bar","texture":""})"}).size(), 1u);
}

}  // namespace
