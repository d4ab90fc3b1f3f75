/*
 * Drives the Animation and Animator of one scene object through game time and checks them in two
 * ways: by what their queries return and by the lines they leave in the trace. Each test builds
 * its own Door, whose constructor boots the scene and runs a frame, so idle is already playing,
 * and its play line already recorded, when the test body begins. From there game.run moves time on
 * in seconds, and the checks sit around the moment a clip or a fade should end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "tests/TestRuntime.h"
#include "tests/TraceBodies.h"

namespace {

using testing_support::TestRuntime;
using testing_support::test_data;

using testing_support::bodies;

// The Media scene's /Door: clips exit (0.3 s) and idle (no length given),
// idle played automatically.
struct Door : TestRuntime {
    Door() : TestRuntime(test_data("widgets")) {
        boot("Media");
        frames(1);
    }
    engine::Animation& animation() { return component<engine::Animation>("/Door"); }
    engine::Animator& animator() { return component<engine::Animator>("/Door"); }
};

// The checks at 0.9 s and 1.1 s bracket the end of the clip, so a default length well away from 1
// s fails here.
TEST(Animation, DefaultClipPlaysForTheDefaultLength) {
    Door game;
    engine::Animation& door = game.animation();
    EXPECT_TRUE(door.is_playing("idle"));
    EXPECT_FLOAT_EQ(door.length("idle"), engine::Animation::default_length);
    game.run(0.9);
    EXPECT_TRUE(door.is_playing());
    game.run(0.2);
    EXPECT_FALSE(door.is_playing());
}

TEST(Animation, PlayedClipEndsAfterItsLengthAndReplacesTheOther) {
    Door game;
    engine::Animation& door = game.animation();
    ASSERT_TRUE(door.play("exit"));
    EXPECT_TRUE(door.is_playing("exit"));
    EXPECT_FALSE(door.is_playing("idle"));
    // exit lasts 0.3 s, so it still plays after 0.25 s and has ended after 0.35 s.
    game.run(0.25);
    EXPECT_TRUE(door.is_playing("exit"));
    game.run(0.1);
    EXPECT_FALSE(door.is_playing("exit"));

    // Nothing is playing by now, so there is no clip to fade out, and idle counts as playing at
    // once.
    ASSERT_TRUE(door.cross_fade("idle", 0.2f));
    EXPECT_TRUE(door.is_playing("idle"));
    door.stop();
    EXPECT_FALSE(door.is_playing());
    // The trace records calls, not their consequences: neither idle being replaced nor exit
    // running out adds a line. The first line is the automatic play from the boot.
    EXPECT_EQ(bodies(game.trace.events("anim")),
              (std::vector<std::string>{
                  R"({"event":"anim","path":"/Door","clip":"idle","call":"play"})",
                  R"({"event":"anim","path":"/Door","clip":"exit","call":"play"})",
                  R"({"event":"anim","path":"/Door","clip":"idle","call":"cross_fade","fade":0.2})",
                  R"({"event":"anim","path":"/Door","clip":"idle","call":"stop"})",
              }));
}

TEST(Animation, UnknownClipOrInactivePlayerRefusesWithAWarning) {
    Door game;
    engine::Animation& door = game.animation();
    EXPECT_FALSE(door.play("jump"));
    EXPECT_TRUE(door.is_playing("idle")) << "a refused play leaves the clip playing";
    EXPECT_EQ(game.trace.matching({R"("level":"warning")", "Animation on /Door: no clip 'jump'"}).size(), 1u);

    // The clip exit exists, so this refusal comes from the inactive object alone and has a warning
    // text of its own.
    door.object().set_active(false);
    EXPECT_FALSE(door.is_playing());
    EXPECT_FALSE(door.play("exit"));
    EXPECT_EQ(game.trace.matching({R"("level":"warning")", "Animation on /Door: cannot play 'exit'"}).size(), 1u);
}

// Time line: the fade runs from 0 to 0.2 s and exit from 0 to 0.3 s, with checks at 0.15, 0.2 and
// 0.3 s.
TEST(Animation, CrossFadePlaysBothClipsUntilTheFadeEnds) {
    Door game;  // idle since time 0
    engine::Animation& door = game.animation();
    ASSERT_TRUE(door.cross_fade("exit", 0.2f));
    game.run(0.15);
    EXPECT_TRUE(door.is_playing("idle")) << "fading out";
    EXPECT_TRUE(door.is_playing("exit"));
    // The repeated call succeeds but must change nothing: a new 0.5 s fade would keep idle playing
    // past 0.2 s, and a restart would carry exit past 0.3 s. It leaves no trace line either.
    EXPECT_TRUE(door.cross_fade("exit", 0.5f)) << "already playing: it carries on";
    game.run(0.05);
    EXPECT_FALSE(door.is_playing("idle")) << "the fade is over at 0.2 s";
    EXPECT_TRUE(door.is_playing("exit"));
    game.run(0.1);
    EXPECT_FALSE(door.is_playing()) << "exit ends 0.3 s after the first cross-fade, not the second";
    EXPECT_EQ(bodies(game.trace.events("anim")),
              (std::vector<std::string>{
                  R"({"event":"anim","path":"/Door","clip":"idle","call":"play"})",
                  R"({"event":"anim","path":"/Door","clip":"exit","call":"cross_fade","fade":0.2})",
              }));
}

TEST(Animation, CrossFadeBackToTheFadingClipCarriesItOnWhereItIs) {
    Door game;  // idle since time 0, for 1 s
    engine::Animation& door = game.animation();
    ASSERT_TRUE(door.cross_fade("exit", 0.5f));
    game.run(0.1);
    ASSERT_TRUE(door.cross_fade("idle", 0.1f));
    EXPECT_TRUE(door.is_playing("exit")) << "now it is exit that fades out";
    // This brings the time to 0.2 s, where exit's own 0.3 s are not yet up, so it is the 0.1 s
    // fade that ends it.
    game.run(0.1);
    EXPECT_FALSE(door.is_playing("exit"));
    // The runs add up to 0.95 s here and 1.0 s after the next one. Had idle restarted at 0.1 s, it
    // would last until 1.1 s and the final check would fail.
    game.run(0.75);
    EXPECT_TRUE(door.is_playing("idle"));
    game.run(0.05);
    EXPECT_FALSE(door.is_playing("idle")) << "not restarted: it ends 1 s after it first began";
}

// Zero, negative, NaN and infinite fade times are all treated as 0 and recorded as 0, which also
// keeps the line valid JSON, since JSON has no way to write NaN or infinity.
TEST(Animation, CrossFadeWithoutAUsableFadeTimeTakesOverAtOnce) {
    for (const float fade :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // A fresh game for each value, so that idle is playing again and there is something to
        // take over from.
        Door game;
        engine::Animation& door = game.animation();
        ASSERT_TRUE(door.cross_fade("exit", fade)) << fade;
        EXPECT_FALSE(door.is_playing("idle")) << fade;
        EXPECT_TRUE(door.is_playing("exit")) << fade;
        EXPECT_EQ(bodies(game.trace.events("anim")).back(),
                  R"({"event":"anim","path":"/Door","clip":"exit","call":"cross_fade","fade":0})")
            << fade;
    }
    Door game;
    EXPECT_FALSE(game.animation().cross_fade("jump", 0.5f));
    EXPECT_EQ(game.trace.matching({R"("level":"warning")", "Animation on /Door: no clip 'jump' to cross_fade"}).size(),
              1u);
}

// A bool is recorded when its value changes, a trigger at each set. Nine setter calls therefore
// leave six lines: the first and third set_bool and the second reset_trigger change nothing.
TEST(Animator, ParameterChangesAndEveryTriggerPullAreRecorded) {
    Door game;
    engine::Animator& door = game.animator();
    door.set_bool("Open", false);  // an unset bool already reads false
    door.set_bool("Open", true);
    door.set_bool("Open", true);
    door.set_trigger("Knock");
    door.set_trigger("Knock");
    door.reset_trigger("Knock");
    door.reset_trigger("Knock");
    door.set_float("Speed", 0.5f);
    door.set_integer("Step", 3);
    EXPECT_TRUE(door.get_bool("Open"));
    EXPECT_FALSE(door.get_trigger("Knock"));
    EXPECT_FLOAT_EQ(door.get_float("Speed"), 0.5f);
    EXPECT_EQ(door.get_integer("Step"), 3);
    EXPECT_EQ(door.get_integer("Open"), 0) << "a parameter read as another type reads as zero";
    EXPECT_EQ(bodies(game.trace.events("animator")),
              (std::vector<std::string>{
                  R"({"event":"animator","path":"/Door","param":"Open","value":true})",
                  R"({"event":"animator","path":"/Door","param":"Knock","value":true})",
                  R"({"event":"animator","path":"/Door","param":"Knock","value":true})",
                  R"({"event":"animator","path":"/Door","param":"Knock","value":false})",
                  R"({"event":"animator","path":"/Door","param":"Speed","value":0.5})",
                  R"({"event":"animator","path":"/Door","param":"Step","value":3})",
              }));
}

TEST(Animator, FloatsThatAreNotFiniteAreRefused) {
    Door game;
    engine::Animator& door = game.animator();
    door.set_float("Speed", 2.0f);
    door.set_float("Speed", std::numeric_limits<float>::quiet_NaN());
    door.set_float("Speed", -std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(door.get_float("Speed"), 2.0f);
    EXPECT_EQ(game.trace.events("animator").size(), 1u);
    // The filter asks for nan, so the refusal of minus infinity is covered by the kept value and
    // by the single animator event.
    EXPECT_EQ(game.trace.matching({R"("level":"warning")", "float parameter 'Speed' cannot be nan; it keeps 2"}).size(),
              1u);
}

}  // namespace
