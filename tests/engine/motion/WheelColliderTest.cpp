/*
 * Drives cars through their wheel components and checks that springs, torques and ground layers
 * act on the car's body. CarScene loads the car scene and keeps hold of its body and wheels; a
 * test sets torques with drive, runs the scene, then reads contact, spin or forward speed. The car
 * is given time to settle on its springs before it is driven.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/motion/Collider.h"
#include "engine/motion/RigidBody.h"
#include "engine/motion/WheelCollider.h"
#include "tests/engine/motion/MotionHarness.h"

namespace motion_test {
namespace {

struct CarScene {
    CarScene() {
        for (std::size_t i = 0; i < names.size(); ++i) wheels[i] = &scene.component<WheelCollider>("/Car/" + names[i]);
    }

    // Motor torque goes to indices 2 and 3, the rear wheels, and zero to the front; the brake acts
    // on all four. This depends on the order of names.
    void drive(float motor, float brake) {
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->set_motor_torque(i >= 2 ? motor : 0.0f);
            wheels[i]->set_brake_torque(brake);
        }
    }
    float forward_speed() { return dot(body.velocity(), scene.object("/Car").transform().forward()); }

    // Must stay ahead of body: members are initialised in declaration order, and body is looked up
    // in scene.
    MotionScene scene{"Car"};
    RigidBody& body = scene.component<RigidBody>("/Car");
    const std::array<std::string, 4> names{"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    std::array<WheelCollider*, 4> wheels{};
};

TEST(WheelCollider, ACarOfFourWheelsSettlesOnItsSprings) {
    CarScene car;
    car.scene.run(2.0);
    float load = 0.0f;
    for (WheelCollider* wheel : car.wheels) {
        ASSERT_TRUE(wheel->is_grounded());
        const auto hit = wheel->ground_hit();
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, car.scene.object("/Road").get_component<Collider>());
        EXPECT_TRUE(near(hit->normal, Vec3::up(), 1e-4f));
        EXPECT_NEAR(wheel->world_pose().position.y, 0.35f, 2e-3f);
        EXPECT_EQ(wheel->attached_rigid_body(), &car.body);
        load += hit->force;
    }
    // The wheels together carry the car's weight, 1500 * 9.81 = 14715, within about one percent.
    EXPECT_NEAR(load, 1500.0f * 9.81f, 150.0f);
    EXPECT_TRUE(near(car.body.velocity(), {}, 0.01f));
}

TEST(WheelCollider, ACarAcceleratesUnderMotorTorqueAndStopsUnderBrakeTorque) {
    CarScene car;
    car.scene.run(1.0);
    car.drive(600.0f, 0.0f);
    car.scene.run(3.0);
    const float speed = car.forward_speed();
    EXPECT_GT(speed, 4.0f);
    EXPECT_GT(car.scene.position("/Car").z, 5.0f);
    EXPECT_NEAR(car.scene.position("/Car").x, 0.0f, 0.05f);
    EXPECT_GT(car.wheels[2]->rpm(), 0.0f);

    car.drive(0.0f, 3000.0f);
    car.scene.run(3.0);
    EXPECT_NEAR(car.forward_speed(), 0.0f, 0.01f);
    const float stopped_at = car.scene.position("/Car").z;
    car.scene.run(1.0);
    // The brake is still on for this extra second, so the wheels have to hold the car in place and
    // not merely slow it.
    EXPECT_NEAR(car.scene.position("/Car").z, stopped_at, 0.02f);
    EXPECT_NEAR(car.wheels[2]->rpm(), 0.0f, 0.5f);
}

TEST(WheelCollider, WheelsStandOnlyOnTheirGroundLayers) {
    MotionScene scene("GroundLayers");
    scene.run(2.0);
    struct Case {
        const char* car;
        const char* ground;
        float wheel_y;  // the ground's top plus the radius
    };
    // 0.55 - 0.35 puts the plank's top at 0.2: one car's wheels stand on it, while those of the
    // other stand on the road at height 0.
    for (const Case c : {Case{"/Anywhere", "/Plank", 0.55f}, Case{"/RoadOnly", "/Road", 0.35f}}) {
        for (const char* wheel : {"/FrontLeft", "/RearRight"}) {
            auto& w = scene.component<WheelCollider>(std::string(c.car) + wheel);
            ASSERT_TRUE(w.is_grounded()) << c.car;
            EXPECT_EQ(&w.ground_hit()->collider->object(), &scene.object(c.ground)) << c.car;
            EXPECT_NEAR(w.world_pose().position.y, c.wheel_y, 2e-3f) << c.car;
        }
    }
}

TEST(WheelCollider, WheelsHangOnTheBodyAgainWhenItComesBack) {
    CarScene car;
    car.scene.run(1.0);
    car.drive(600.0f, 0.0f);
    car.body.set_enabled(false);
    // Checked with no step in between: losing the body ungrounds the wheels at once.
    for (WheelCollider* wheel : car.wheels) EXPECT_FALSE(wheel->is_grounded());
    car.body.set_enabled(true);
    car.scene.run(2.0);
    EXPECT_GT(car.forward_speed(), 2.0f) << "torques set before carry over to the new body";
    EXPECT_TRUE(car.scene.errors().empty()) << car.scene.errors().front();
}

}  // namespace
}  // namespace motion_test
