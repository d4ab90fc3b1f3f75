/*
 * Puts a drivable car straight into a PhysicsWorld for the physics tests. The constructor adds the
 * body, hangs a box collider and four wheels on it and keeps the body and wheel ids; drive and
 * forward_speed then pass those ids back to the same world.
 */
#pragma once

#include <array>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {

// A 1500 kg car on four wheels, front first (left, right), then rear.
struct Car {
    Car(PhysicsWorld& world, Vec3 position, Quat rotation = Quat::identity()) : world(world) {
        BodySettings settings;
        settings.mass = 1500.0f;
        settings.center_of_mass = Vec3{0, -0.3f, 0};
        body = world.add_body(settings, at(position, rotation));
        world.add_collider(box({1.8f, 0.6f, 4.2f}), {}, body);
        // Same order as wheels: drive relies on the front pair being at 0 and 1 and the rear pair
        // at 2 and 3.
        const std::array<Vec3, 4> corners{
            {{-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, -1.4f}, {0.8f, -0.2f, -1.4f}}};
        for (std::size_t i = 0; i < corners.size(); ++i) {
            WheelSettings wheel;
            wheel.center = corners[i];
            wheel.radius = 0.35f;
            wheels[i] = world.add_wheel(body, wheel);
        }
    }

    void drive(float motor, float brake, float steer = 0.0f) {
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            world.set_motor_torque(wheels[i], i >= 2 ? motor : 0.0f);
            world.set_brake_torque(wheels[i], brake);
            world.set_steer_angle(wheels[i], i < 2 ? steer : 0.0f);
        }
    }

    float forward_speed() const { return dot(world.velocity(body), world.body_pose(body).rotation * Vec3::forward()); }

    // Held by reference, so the world has to outlive the car.
    PhysicsWorld& world;
    BodyId body;
    std::array<WheelId, 4> wheels;
};

}  // namespace physics_test
