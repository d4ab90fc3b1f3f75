/*
 * Checks how the player falls, takes damage, walks and looks around in the arena. Input goes in as
 * axis values, which hold until they are set again, and the tests then let game time pass and
 * compare positions and angles. Tolerances on positions allow for the physics steps; the angles
 * are held much tighter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "tests/engine/shooter/ShooterArena.h"

namespace shooter_test {
namespace {

TEST(FpsPlayer, FallsOntoTheFloorAndStaysThere) {
    ShooterArena arena;
    // Placed directly at a height of 6, since place_player() would put the player on the floor at
    // once.
    arena.place("Commando/Player", "Player", {2, 6, -3});
    arena.seconds(2.0);
    // The capsule's middle rests half its height above the floor.
    EXPECT_NEAR(arena.position("/Player").y, 0.9f, 0.05f);
    EXPECT_NEAR(arena.position("/Player").x, 2.0f, 0.01f);
    EXPECT_NEAR(arena.position("/Player").z, -3.0f, 0.01f);
    arena.seconds(1.0);
    EXPECT_NEAR(arena.position("/Player").y, 0.9f, 0.05f) << "and does not sink or bounce";
    EXPECT_TRUE(arena.errors().empty()) << arena.trace.text();
}

TEST(FpsPlayer, OnlyAnAmountAboveZeroHurts) {
    ShooterArena arena;
    FpsPlayer& player = arena.place_player();
    // A negative amount would heal if it were simply subtracted, and NaN would spoil the hit
    // points for good. NaN also passes a test for "0 or less", so only "above 0" keeps it out.
    for (const float harmless : {0.0f, -1e30f, std::nanf("")}) player.take_damage(harmless);
    EXPECT_EQ(player.hit_points(), FpsPlayer::full_health) << "no damage heals or breaks the hit points";
    player.take_damage(30.0f);
    EXPECT_EQ(player.hit_points(), FpsPlayer::full_health - 30.0f);
}

TEST(FpsPlayer, TheStickWalksWhereTheBodyFaces) {
    struct Case {
        float yaw;
        float horizontal, vertical;
        Vec3 heading;  // per second of walking at full stick
    };
    // Full stick is 5 m/s. Facing 180, half a pull backwards moves towards positive z at 2.5. On
    // the diagonal each axis gets 5 / sqrt(2) = 3.54, so walking slantwise is no faster.
    for (const Case& c : {Case{0, 0, 1, {0, 0, 5}}, Case{0, -1, 0, {-5, 0, 0}}, Case{90, 0, 1, {5, 0, 0}},
                          Case{180, 0, -0.5f, {0, 0, 2.5f}}, Case{0, 1, 1, {3.54f, 0, 3.54f}}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << ", stick " << c.horizontal << ", " << c.vertical);
        ShooterArena arena;
        arena.place_player(0, 0, c.yaw);
        arena.seconds(0.5);
        const Vec3 start = arena.position("/Player");
        arena.axis(InputAxis::horizontal, c.horizontal);
        arena.axis(InputAxis::vertical, c.vertical);
        arena.seconds(2.0);
        const Vec3 walked = arena.position("/Player") - start;
        // The first physics step after the stick moves starts the walk.
        EXPECT_NEAR(walked.x, c.heading.x * 2.0f, 0.2f);
        EXPECT_NEAR(walked.z, c.heading.z * 2.0f, 0.2f);
        EXPECT_NEAR(walked.y, 0.0f, 0.05f);
        arena.axis(InputAxis::horizontal, 0);
        arena.axis(InputAxis::vertical, 0);
        arena.seconds(0.2);
        const Vec3 stopped = arena.position("/Player");
        arena.seconds(1.0);
        EXPECT_LT(distance(stopped, arena.position("/Player")), 0.01f) << "letting go stops the player";
    }
}

TEST(FpsPlayer, TheDragTurnsTheBodyAndTiltsTheCameraWithinItsLimit) {
    ShooterArena arena;
    FpsPlayer& player = arena.place_player();
    arena.frames(1);
    arena.axis(InputAxis::mouse_x, 0.5f);  // 60 degrees a second
    arena.axis(InputAxis::mouse_y, 1.0f);  // 120 degrees a second upwards
    arena.seconds(0.5);
    // Half a second gives 60 * 0.5 = 30 degrees of yaw and 120 * 0.5 = 60 of pitch; looking up is
    // negative. Another half second would reach -120, so the limit holds the pitch at -80.
    EXPECT_NEAR(player.yaw(), 30.0f, 0.01f);
    EXPECT_NEAR(player.pitch(), -60.0f, 0.01f);
    arena.seconds(0.5);
    EXPECT_NEAR(player.yaw(), 60.0f, 0.01f);
    EXPECT_FLOAT_EQ(player.pitch(), -80.0f) << "held at the pitch limit";

    const Camera& camera = *player.camera();
    EXPECT_EQ(Camera::main(arena.runtime), &camera);
    // The body turns about the vertical only; the camera looks up and to the right.
    EXPECT_TRUE(is_near(arena.object("/Player").transform().up(), Vec3::up(), 1e-4f));
    const Vec3 view = camera.transform().forward();
    EXPECT_NEAR(view.y, std::sin(80.0f * deg_to_rad), 1e-4f);
    // Heading is measured from positive z towards positive x, hence x before z. At 80 degrees the
    // view still has a small horizontal part, so the heading is defined.
    EXPECT_NEAR(std::atan2(view.x, view.z) * rad_to_deg, 60.0f, 0.01f);
}

}  // namespace
}  // namespace shooter_test
