// The chase camera behind a car given a velocity: the reverse swing, the
// field of view with speed, the highway form and the roll.
#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "engine/motion/RigidBody.h"
#include "engine/render/Camera.h"
#include "tests/vehicle/gameplay/GameplayHarness.h"
#include "vehicle/gameplay/VehicleCamera.h"

namespace {

// The scene has to be open before body and camera are looked up, so their declarations must stay
// below started. The constructor's body runs after all of them, which is why it can already set
// highwayCam on the found camera.
struct Chase {
    explicit Chase(bool highwayCam = false) { camera.highwayCam = highwayCam; }
    // Holds the car at `velocity` for `seconds`.
    void drive(const engine::Vec3& velocity, double seconds) {
        body.set_velocity(velocity);
        game.run(seconds);
    }
    engine::Vec3 car() { return game.object("/Car").transform().position(); }
    engine::Transform& rig() { return game.object("/Rig").transform(); }

    gameplay_test::GameplayRuntime game;
    bool started = (game.open("Chase"), true);
    engine::RigidBody& body = game.component<engine::RigidBody>("/Car");
    VehicleCamera& camera = game.component<VehicleCamera>("/Rig");
};

TEST(VehicleCamera, SwingsInFrontOnlyWhenReversingFasterThanTwoThirdsOfAUnitASecond) {
    struct Case {
        float velocity_z;
        bool reverseCam;
        bool in_front;
    };
    // The speeds 0.6 and 0.7 lie on either side of two thirds. The third case reverses fast enough
    // but has the swing switched off, and the last drives forward.
    for (const Case c :
         {Case{-0.6f, true, false}, Case{-0.7f, true, true}, Case{-0.7f, false, false}, Case{5.0f, true, false}}) {
        Chase chase;
        chase.camera.reverseCam = c.reverseCam;
        chase.drive({0, 0, c.velocity_z}, 4.0);
        // The distance is taken from the car, which moves too: at -0.7 it is near z -2.8 after
        // four seconds.
        const float ahead = chase.rig().position().z - chase.car().z;
        EXPECT_NEAR(ahead, c.in_front ? 10.0f : -10.0f, 0.2f)
            << "velocity " << c.velocity_z << " reverseCam " << c.reverseCam;
    }
}

TEST(VehicleCamera, TheViewWidensWithSpeedUpToFiftyUnitsASecond) {
    struct Case {
        engine::Vec3 velocity;
        float field_of_view;
    };
    // The view grows from 50 at rest to 70 at speed 50, so 25 gives 60. The velocity (15, 0, -20)
    // also has length 25, which shows that the speed counts and not the direction.
    for (const Case& c : {Case{{0, 0, 0}, 50.0f}, Case{{0, 0, 25}, 60.0f}, Case{{15, 0, -20}, 60.0f},
                          Case{{0, 0, 50}, 70.0f}, Case{{0, 0, 80}, 70.0f}}) {
        Chase chase;
        // Zero seconds only sets the velocity; the single frame after it must already give the
        // full view, with no easing.
        chase.drive(c.velocity, 0.0);
        chase.game.frames(1);
        EXPECT_FLOAT_EQ(chase.game.component<engine::Camera>("/Rig/Lens").field_of_view(), c.field_of_view)
            << "speed " << c.velocity.length();
    }
}

TEST(VehicleCamera, TheHighwayFormStaysOnTheCentreLineWithItsOwnRotation) {
    for (const bool highway : {true, false}) {
        Chase chase(highway);
        chase.game.object("/Car").transform().set_position({3.5f, 0, 0});
        // A pitch of 12 degrees is set by hand so that a rotation written by the camera would show
        // up in the exact comparison below.
        const engine::Quat start = engine::Quat::from_euler({12, 0, 0});
        chase.rig().set_rotation(start);
        chase.body.set_velocity({0, 0, 20});
        // Checking each frame catches a brief drift that a check at the end would miss.
        for (int frame = 0; frame < 120; ++frame) {
            chase.game.frames(1);
            if (!highway) continue;
            ASSERT_EQ(chase.rig().position().x, 0.0f) << "frame " << frame;
            ASSERT_EQ(chase.rig().rotation(), start) << "frame " << frame;
        }
        // Both forms keep 10 units behind the car; they differ in x, where the chase form follows
        // the car to 3.5.
        EXPECT_NEAR(chase.rig().position().z, chase.car().z - 10.0f, 1e-3f) << "highway " << highway;
        EXPECT_NEAR(chase.rig().position().x, highway ? 0.0f : 3.5f, 1e-3f);
    }
}

TEST(VehicleCamera, ASlideAimsTheRollAtTwiceTheSidewaysSpeedButRollsAtMostTenDegrees) {
    struct Case {
        float sideways;
        float tilt;
        float roll;
    };
    // Twice 20 would be 40, but the aim stops at 35 and the roll at 10. At 3 neither limit
    // applies, so both are 6. The sign is opposite to the slide.
    for (const Case c : {Case{20, -35, -10}, Case{-20, 35, 10}, Case{3, -6, -6}}) {
        Chase chase;
        chase.drive({c.sideways, 0, 0}, 6.0);
        EXPECT_NEAR(chase.camera.tiltAngle, c.tilt, 0.01f) << "sideways " << c.sideways;
        // delta_angle gives a signed angle, so a roll reported as 350 degrees compares as -10.
        EXPECT_NEAR(engine::delta_angle(0.0f, chase.rig().euler_angles().z), c.roll, 0.01f)
            << "sideways " << c.sideways;
    }
}

TEST(VehicleCamera, PicksUpANewlyAssignedVehicleAndItsBody) {
    Chase chase;
    // Both references are dropped, so the camera has to find the body again from the vehicle
    // alone.
    chase.camera.playerCar.reset();
    chase.camera.playerRigid.reset();
    chase.game.object("/Car").transform().set_position({0, 0, 40});
    chase.game.frames(5);
    EXPECT_EQ(chase.rig().position(), (engine::Vec3{0, 5, -10})) << "idle without a vehicle";
    chase.camera.playerCar = &chase.game.object("/Car");
    // One frame is enough: the rig goes straight to 40 - 10 = 30 instead of gliding there from
    // -10.
    chase.game.frames(1);
    EXPECT_EQ(chase.camera.playerRigid.get(), &chase.body);
    EXPECT_NEAR(chase.rig().position().z, 30.0f, 1e-3f);
}

}  // namespace
