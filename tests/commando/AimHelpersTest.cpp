// The aiming aids on the range of tests/data/shooter: the camera at the
// origin looks along +Z at whatever the test switches on in its line.
#include <gtest/gtest.h>

#include <string>

#include "commando/missions/GunRatate.h"
#include "engine/animation/Animation.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/shooter/NpcDamage.h"
#include "engine/ui/Image.h"
#include "tests/TestRuntime.h"

namespace {

using engine::Vec3;

// Boots the scene and runs one frame, so a test starts with the scene already updated once. What a
// test switches or turns afterwards shows in the bars and the crosshair only after another
// frames() call.
struct AimRange : testing_support::TestRuntime {
    AimRange() : TestRuntime(testing_support::test_data("shooter")) {
        boot("Aim");
        frames(1);
    }

    void show(const std::string& path, bool shown) { object(path).set_active(shown); }
    void look_at_sky() { object("/Eye").transform().set_euler_angles({-60, 0, 0}); }
    void look_ahead() { object("/Eye").transform().set_euler_angles({0, 0, 0}); }
    // Asks for the state in the hierarchy, so the fill also counts as hidden when only the bar or
    // the target above it is switched off.
    bool bar_shown(const std::string& target) { return object(target + "/Bar/Fill").active_in_hierarchy(); }
    float fill(const std::string& target) { return component<engine::Image>(target + "/Bar/Fill").fill_amount(); }
    // Counts over the whole trace since the start, so tests compare running totals, not the lines
    // of the last few frames.
    std::size_t raynots() const { return trace.matching({R"("event":"log")", R"("message":"raynot")"}).size(); }
    std::vector<std::string> errors() const { return trace.matching({R"("event":"log")", R"("level":"error")"}); }
    bool crosshair(const char* clip) { return component<engine::Animation>("/Crosshair").is_playing(clip); }
};

TEST(lookAtdino, TheBarShowsTheTargetUnderTheCrosshairOverEachBarsOwnFullHealth) {
    AimRange range;
    range.show("/Dino", true);
    range.show("/Deer", true);
    range.frames(1);
    EXPECT_TRUE(range.bar_shown("/Dino"));
    EXPECT_FLOAT_EQ(range.fill("/Dino"), 1.0f);

    // The dino has 80 health, so 80 - 50 = 30 remain. The deer's bar divides the same 30 by its
    // own 40 and reads 0.75, where the dino's reads 0.375. The second hit of 30 brings the health
    // to exactly 0.
    range.component<engine::NpcDamage>("/Dino").take_damage(50);
    range.frames(1);
    // Both bars show the dino in front, each against its own full health (80 and 40).
    EXPECT_FLOAT_EQ(range.fill("/Dino"), 30.0f / 80.0f);
    EXPECT_FLOAT_EQ(range.fill("/Deer"), 30.0f / 40.0f);
    EXPECT_TRUE(range.bar_shown("/Deer"));

    range.component<engine::NpcDamage>("/Dino").take_damage(30);
    range.frames(1);
    EXPECT_FLOAT_EQ(range.fill("/Dino"), 0.0f) << "a dead target under the crosshair shows an empty bar";
    EXPECT_TRUE(range.bar_shown("/Dino"));
    EXPECT_EQ(range.raynots(), 0u);
    EXPECT_TRUE(range.errors().empty()) << range.trace.text();
}

// The hit of 20 leaves 60 of 80, the 0.75 seen throughout. Looking at nothing changes neither
// state: the bar stays shown after the dino and stays hidden after the crate, and no "raynot" is
// logged, so the count remains at 2.
TEST(lookAtdino, OnSomethingElseTheBarHidesAndOnNothingItStaysAsItWas) {
    AimRange range;
    range.show("/Dino", true);
    range.frames(1);
    range.component<engine::NpcDamage>("/Dino").take_damage(20);
    range.frames(1);
    range.look_at_sky();
    range.frames(3);
    EXPECT_TRUE(range.bar_shown("/Dino"));
    EXPECT_FLOAT_EQ(range.fill("/Dino"), 0.75f);

    range.look_ahead();
    range.show("/Crate", true);
    range.frames(2);
    EXPECT_FALSE(range.bar_shown("/Dino"));
    EXPECT_EQ(range.raynots(), 2u) << "one line a frame";
    range.look_at_sky();
    range.frames(2);
    EXPECT_FALSE(range.bar_shown("/Dino"));
    EXPECT_EQ(range.raynots(), 2u);

    // A "Flesh" object without NpcDamage shows the bar as it was, and is reported once.
    range.look_ahead();
    range.show("/Statue", true);
    range.frames(3);
    EXPECT_TRUE(range.bar_shown("/Dino"));
    EXPECT_FLOAT_EQ(range.fill("/Dino"), 0.75f);
    ASSERT_EQ(range.errors().size(), 1u) << range.trace.text();
    // The trace holds JSON, where the quotes of the message are escaped; the search text therefore
    // needs a backslash before each quote as well.
    EXPECT_NE(range.errors()[0].find("/Statue is tagged \\\"Flesh\\\" but has no NpcDamage"), std::string::npos)
        << range.errors()[0];
}

TEST(CrosssHairTransform, PlaysTheOnTargetClipOverFleshAndKeepsItsClipOverNothing) {
    AimRange range;
    range.frames(1);
    EXPECT_FALSE(range.crosshair("crosshair"));
    EXPECT_FALSE(range.crosshair("crosshairout"));
    range.show("/Dino", true);
    range.frames(1);
    EXPECT_TRUE(range.crosshair("crosshair"));
    range.frames(5);
    // The closing quote is part of the search text and keeps "crosshairout" from matching. Six
    // frames on the target have passed by now, with a single start of the clip.
    EXPECT_EQ(range.trace.matching({R"("event":"anim")", R"("clip":"crosshair")"}).size(), 1u)
        << "held on, not restarted every frame";
    range.show("/Crate", true);
    range.frames(1);
    EXPECT_TRUE(range.crosshair("crosshairout"));
    range.look_at_sky();
    range.frames(2);
    EXPECT_TRUE(range.crosshair("crosshairout"));
}

TEST(AINameTag, FacesItsCameraAfterTheFramesUpdates) {
    AimRange range;
    range.frames(1);
    const auto facing = [&] { return range.object("/NameTag").transform().forward(); };
    EXPECT_TRUE(engine::is_near(facing(), Vec3{-1, 0, -1}.normalized(), 1e-5f)) << facing();
    // The tag stands at (3, 0, 3): seen from there the origin lies along (-1, 0, -1), and this new
    // place is straight above it, so the tag has to look up.
    range.object("/Eye").transform().set_position({3, 4, 3});
    range.frames(1);
    EXPECT_TRUE(engine::is_near(facing(), Vec3::up(), 1e-5f)) << facing();
    EXPECT_TRUE(engine::is_near(range.object("/Unaimed").transform().forward(), Vec3::forward()))
        << "without a camera it stays as it is";
}

// 60 frames turn it by 30 degrees, which is 0.5 a frame, and 30 frames at -2 turn it by -60. The
// same numbers must come out at 60 and at 30 frames a second, although the second takes twice the
// time.
TEST(GunRatate, TurnsItsSpeedInDegreesEveryFrameWhateverTheFrameRate) {
    for (const int fps : {60, 30}) {
        SCOPED_TRACE(fps);
        AimRange range;
        range.runtime.time().set_target_frame_rate(fps);
        const auto heading = [&] { return range.object("/Turntable").transform().euler_angles().y; };
        float before = heading();
        range.frames(60);
        // The signed difference takes the short way round and so survives a heading that wraps at
        // 360. It can only tell turns below 180 degrees, which both turns here are.
        EXPECT_NEAR(engine::delta_angle(before, heading()), 30.0f, 1e-3f);
        range.component<GunRatate>("/Turntable").speed = -2.0f;
        before = heading();
        range.frames(30);
        EXPECT_NEAR(engine::delta_angle(before, heading()), -60.0f, 1e-3f);
    }
}

}  // namespace
