#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/CarFixture.h"

namespace physics_test {
namespace {

// Members are built in order and the car is built into scene.world, so the scene must stay
// declared first. Each test gets a new pair.
struct CarOnFloor : testing::Test {
    FloorWorld scene;
    Car car{scene.world, {0, 1.0f, 0}};
};

// A car settled on a road block (top at y = 0), its wheels kept to the
// road's layer, on which nothing moves: they look for their ground among the
// static colliders alone.
struct CarOnRoad {
    static PhysicsLayers with_road() {
        PhysicsLayers layers;
        layers.add("Road");
        return layers;
    }
    explicit CarOnRoad(Vec3 block_size)
        : block(world.add_collider(box(block_size, road), at({0, -0.5f * block_size.y, 0}))) {
        for (const WheelId wheel : car.wheels) {
            WheelSettings settings = world.wheel_settings(wheel);
            settings.ground_layers = LayerMask{1} << road;
            world.set_wheel_settings(wheel, settings);
        }
        for (int step = 0; step < 50; ++step) world.step();
    }
    bool stands_on(ColliderId ground) {
        for (const WheelId wheel : car.wheels) {
            const WheelState& state = world.wheel_state(wheel);
            if (!state.grounded || state.hit.collider != ground) return false;
        }
        return true;
    }

    PhysicsWorld world{with_road()};
    int road = world.layers().count() - 1;
    ColliderId block;
    Car car{world, {0, 1.0f, 0}};
};

TEST_F(CarOnFloor, SettlesOnItsSpringsAndHoldsStill) {
    scene.run(2.0f);
    float load = 0.0f;
    for (const WheelId wheel : car.wheels) {
        const WheelState& state = scene.world.wheel_state(wheel);
        ASSERT_TRUE(state.grounded);
        EXPECT_EQ(state.hit.collider, scene.floor);
        EXPECT_EQ(state.hit.user, FloorWorld::floor_user);
        EXPECT_NEAR(state.hit.point.y, 0.0f, 1e-3f);
        EXPECT_TRUE(near(state.hit.normal, Vec3::up(), 1e-4f));
        EXPECT_NEAR(state.position.y, 0.35f, 1e-3f);
        load += state.hit.force;
    }
    // The wheels together must carry the car's weight, 1500 * 9.81 = 14715 N, to within about one
    // percent.
    EXPECT_NEAR(load, 1500.0f * 9.81f, 150.0f);
    EXPECT_TRUE(near(scene.world.velocity(car.body), {}, 0.01f));
    const Pose settled = scene.world.body_pose(car.body);
    // Three more seconds reveal a slow creep: 0.009 m/s would pass the velocity check above but
    // add up to 0.027 here.
    scene.run(3.0f);
    EXPECT_TRUE(near(scene.world.body_pose(car.body).position, settled.position, 0.01f));
}

// Road blocks are long: the wheels stand where they should on a 400 m or a 2 km block as on a 40 m one.
TEST(Wheel, ACarSettlesAtTheSameHeightOnALongRoadBlock) {
    // Contact errors that grow with the size of the block would show at 400 or 2000 as a different
    // height or a tilted normal.
    for (const float length : {40.0f, 400.0f, 2000.0f}) {
        SCOPED_TRACE(length);
        PhysicsWorld world;
        world.add_collider(box({length, 1, length}), at({0, -0.5f, 0}));
        Car car(world, {0, 1.0f, 0});
        // 100 steps of 0.02 s are the same two seconds that the car on the small floor gets to
        // settle.
        for (int step = 0; step < 100; ++step) world.step();
        for (const WheelId wheel : car.wheels) {
            EXPECT_NEAR(world.wheel_state(wheel).position.y, 0.35f, 1e-3f);
            EXPECT_TRUE(near(world.wheel_state(wheel).hit.normal, Vec3::up(), 1e-4f));
        }
        const Pose settled = world.body_pose(car.body);
        for (int step = 0; step < 150; ++step) world.step();
        EXPECT_TRUE(near(world.body_pose(car.body).position, settled.position, 0.01f)) << "it comes to rest";
    }
}

// Wheels whose ground layers hold nothing moving look only among the static
// colliders; those must be seen wherever they are moved, and moving things
// on a ground layer must be stood on as well.
TEST(Wheel, WheelsOnGroundLayersStandOnStaticGroundWhereverItIsAndOnBodiesOfThoseLayers) {
    CarOnRoad scene({10, 1, 10});
    PhysicsWorld& world = scene.world;
    const int road = scene.road;
    const ColliderId block = scene.block;
    Car& car = scene.car;
    EXPECT_TRUE(scene.stands_on(block));
    const Pose settled = world.body_pose(car.body);

    world.set_collider_pose(block, at({0, -0.5f, 100}));
    world.step();
    EXPECT_FALSE(world.wheel_state(car.wheels[0]).grounded) << "the block has gone from under it";
    world.set_body_pose(car.body, at(settled.position + Vec3{0, 0, 100}, settled.rotation), Velocity::clear);
    world.step();
    EXPECT_TRUE(scene.stands_on(block)) << "and stands where it went";
    world.set_collider_pose(block, at({0, -0.5f, 0}));
    world.set_body_pose(car.body, settled, Velocity::clear);
    world.step();

    BodySettings deck_settings;
    deck_settings.is_kinematic = true;
    deck_settings.layer = road;
    const BodyId deck = world.add_body(deck_settings, at({0, 0.2f, 0}));
    const ColliderId deck_top = world.add_collider(box({10, 0.2f, 10}, road), {}, deck);
    world.step();
    EXPECT_TRUE(scene.stands_on(deck_top)) << "a body on a ground layer is ground too";

    world.remove_body(deck);
    world.remove_collider(deck_top);
    world.remove_collider(block);
    world.step();
    EXPECT_FALSE(world.wheel_state(car.wheels[0]).grounded);
}

// Static ground put under a standing car, moved or taken away is stood on
// at the next step, wherever the wheels stood before. The wheels look
// among the static ground alone (nothing moves on their layer).
TEST(Wheel, ACarStandsOnStaticGroundPutUnderItMovedOrTakenAway) {
    CarOnRoad scene({40, 1, 40});
    PhysicsWorld& world = scene.world;
    const ColliderId floor = scene.block;
    ASSERT_TRUE(scene.stands_on(floor));

    const ColliderId plate = world.add_collider(box({10, 0.2f, 10}, scene.road), at({0, 0.1f, 0}));
    world.step();
    EXPECT_TRUE(scene.stands_on(plate)) << "put under it";
    world.set_collider_pose(plate, at({0, 0.1f, 30}));
    world.step();
    EXPECT_TRUE(scene.stands_on(floor)) << "moved away";
    world.set_collider_pose(plate, at({0, 0.1f, 0}));
    world.step();
    EXPECT_TRUE(scene.stands_on(plate)) << "moved back";
    world.remove_collider(plate);
    world.step();
    EXPECT_TRUE(scene.stands_on(floor)) << "taken away";
    world.remove_collider(floor);
    world.step();
    EXPECT_FALSE(world.wheel_state(scene.car.wheels[0]).grounded) << "nothing left";
}

TEST_F(CarOnFloor, AcceleratesUnderMotorTorqueAndStopsUnderBrakeTorque) {
    scene.run(1.0f);
    car.drive(600.0f, 0.0f);
    scene.run(3.0f);
    const float speed = car.forward_speed();
    EXPECT_GT(speed, 4.0f);
    const Vec3 position = scene.world.body_pose(car.body).position;
    EXPECT_GT(position.z, 5.0f);
    EXPECT_NEAR(position.x, 0.0f, 0.05f);
    const WheelState& rear = scene.world.wheel_state(car.wheels[2]);
    EXPECT_GT(rear.rpm, 0.0f);
    // With little slip, rpm * 2 * pi / 60 is rad/s, and the 0.35 radius turns that into road
    // speed: 120 rpm would be 12.57 rad/s, about 4.4 m/s.
    EXPECT_NEAR(rear.rpm * 2.0f * pi / 60.0f * 0.35f, speed, 0.5f);

    car.drive(0.0f, 3000.0f);
    // -1 means not yet stopped, and the loop ends once it is replaced. If 250 steps, five seconds,
    // are not enough, it stays -1 and the first check below fails.
    float stopped_after = -1.0f;
    for (int i = 0; i < 250 && stopped_after < 0.0f; ++i) {
        scene.world.step();
        if (std::abs(car.forward_speed()) < 0.01f) stopped_after = static_cast<float>(i) * 0.02f;
    }
    EXPECT_GT(stopped_after, 0.2f);
    EXPECT_LT(stopped_after, 3.0f);
    const float stop_z = scene.world.body_pose(car.body).position.z;
    // The brake is still on, so the car must neither creep forward nor roll back.
    scene.run(2.0f);
    EXPECT_NEAR(scene.world.body_pose(car.body).position.z, stop_z, 0.02f);
    EXPECT_NEAR(scene.world.wheel_state(car.wheels[2]).rpm, 0.0f, 0.5f);
}

TEST_F(CarOnFloor, WheelsSpinningUnderPowerReportForwardSlip) {
    scene.run(1.0f);
    car.drive(6000.0f, 0.0f);
    scene.world.step();
    scene.world.step();
    // Two steps are too short for the car to gather speed, so the driven rear wheel turns well
    // ahead of the road while the front one just rolls along.
    EXPECT_GT(scene.world.wheel_state(car.wheels[2]).hit.forward_slip, 0.4f);
    EXPECT_NEAR(scene.world.wheel_state(car.wheels[0]).hit.forward_slip, 0.0f, 0.05f);
}

TEST_F(CarOnFloor, PositiveSteeringTurnsRight) {
    scene.run(1.0f);
    car.drive(400.0f, 0.0f, 20.0f);
    scene.run(3.0f);
    const Pose pose = scene.world.body_pose(car.body);
    EXPECT_GT(pose.position.x, 1.0f);
    const Vec3 heading = pose.rotation * Vec3::forward();
    EXPECT_GT(heading.x, 0.3f);
    // Front wheels turn with the steering, about the body's up axis.
    const Quat front = scene.world.wheel_state(car.wheels[0]).rotation;
    // The wheel spins about its axle, so the axle's direction shows the steering without the spin.
    // Both vectors compared are in world space.
    const Vec3 front_axle = front * Vec3::right();
    EXPECT_NEAR(angle(front_axle, pose.rotation * Vec3::right()), 20.0f, 0.5f);
    // While turning right the car leans on its left (outer) wheels.
    EXPECT_GT(scene.world.wheel_state(car.wheels[0]).hit.force, scene.world.wheel_state(car.wheels[1]).hit.force);
}

TEST_F(CarOnFloor, WheelsLeaveTheGroundAndGoStillWithoutTheirBody) {
    scene.run(1.0f);
    scene.world.set_body_pose(car.body, at({0, 10, 0}), Velocity::clear);
    scene.world.step();
    const WheelState& airborne = scene.world.wheel_state(car.wheels[0]);
    EXPECT_FALSE(airborne.grounded);
    // Out of reach of the ground, the wheel hangs 0.2 + 0.3 = 0.5 below the body's origin. The
    // body's present height is used because it has already fallen for one step.
    EXPECT_NEAR(airborne.position.y, scene.world.body_pose(car.body).position.y - 0.2f - 0.3f, 1e-3f);
    scene.world.remove_body(car.body);
    scene.world.step();
    // The wheel outlives its body: its id stays valid until remove_wheel, after which reading it
    // throws.
    EXPECT_NO_THROW(scene.world.wheel_state(car.wheels[0]));
    scene.world.remove_wheel(car.wheels[0]);
    EXPECT_THROW(scene.world.wheel_state(car.wheels[0]), std::out_of_range);
}

// A tyre grips the ground it stands on both ways: on a slab free to slide
// (nothing under it, held level), the car drives forward only by pushing
// the slab back, and the two keep their momentum along the road.
TEST(Wheel, ACarOnADynamicBodyPushesItBackAsItDrivesForward) {
    PhysicsWorld world;
    BodySettings slab_settings;
    slab_settings.mass = 3000.0f;
    slab_settings.use_gravity = false;
    slab_settings.angular_drag = 0.0f;
    slab_settings.constraints = Constraints::freeze_position_y | Constraints::freeze_rotation_x |
                                Constraints::freeze_rotation_y | Constraints::freeze_rotation_z;
    const BodyId slab = world.add_body(slab_settings, at({0, -0.5f, 0}));
    world.add_collider(box({40, 1, 40}), {}, slab);
    Car car(world, {0, 1.0f, 0});
    for (int step = 0; step < 50; ++step) world.step();
    for (const WheelId wheel : car.wheels) ASSERT_TRUE(world.wheel_state(wheel).grounded);
    const float momentum_at_rest = 1500.0f * world.velocity(car.body).z + 3000.0f * world.velocity(slab).z;

    car.drive(600.0f, 0.0f);
    for (int step = 0; step < 100; ++step) world.step();
    const float car_speed = world.velocity(car.body).z;
    const float slab_speed = world.velocity(slab).z;
    EXPECT_GT(car_speed, 1.0f);
    EXPECT_LT(slab_speed, -0.5f);
    EXPECT_NEAR(1500.0f * car_speed + 3000.0f * slab_speed, momentum_at_rest, 0.02f * 1500.0f * car_speed);
    // A front wheel rolls freely: at the car's speed over the slab, not over the world.
    const float rolling = world.wheel_state(car.wheels[0]).rpm * 2.0f * pi / 60.0f * 0.35f;
    EXPECT_NEAR(rolling, car_speed - slab_speed, 0.05f * (car_speed - slab_speed));
}

// The same on a flat carrier that stands on wheels of its own: the car
// pushes the deck back, and the carrier, rolling freely, moves back.
TEST(Wheel, ACarOnAWheeledCarrierPushesTheCarrierBack) {
    FloorWorld scene;
    PhysicsWorld& world = scene.world;
    BodySettings carrier_settings;
    carrier_settings.mass = 3000.0f;
    const BodyId carrier = world.add_body(carrier_settings, at({0, 0.7f, 0}));
    const ColliderId deck = world.add_collider(box({6, 0.4f, 12}), {}, carrier);
    for (const Vec3 corner : {Vec3{-2.5f, -0.2f, 5}, Vec3{2.5f, -0.2f, 5}, Vec3{-2.5f, -0.2f, -5}, Vec3{2.5f, -0.2f, -5}}) {
        WheelSettings wheel;
        wheel.center = corner;
        wheel.radius = 0.35f;
        world.add_wheel(carrier, wheel);
    }
    Car car(world, {0, 1.9f, 0});
    scene.run(1.0f);
    for (const WheelId wheel : car.wheels) {
        ASSERT_TRUE(world.wheel_state(wheel).grounded);
        ASSERT_EQ(world.wheel_state(wheel).hit.collider, deck);
    }

    car.drive(600.0f, 0.0f);
    scene.run(1.0f);
    EXPECT_GT(world.velocity(car.body).z, 1.0f);
    EXPECT_LT(world.velocity(carrier).z, -0.3f);
}

TEST(Wheel, FrictionCurveHoldsItsPeakThenFadesToTheAsymptote) {
    // Grip is 1.0 up to slip 0.4, then falls in a straight line to 0.5 at slip 0.8, all times 2.
    // Slip 0.6 is halfway, 0.75 * 2 = 1.5; past 0.8 it stays at 0.5 * 2 = 1. The sign of the slip
    // does not matter.
    const FrictionCurve curve{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};
    EXPECT_FLOAT_EQ(curve.grip(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(curve.grip(-0.4f), 2.0f);
    EXPECT_FLOAT_EQ(curve.grip(0.6f), 1.5f);
    EXPECT_FLOAT_EQ(curve.grip(5.0f), 1.0f);
}

}  // namespace
}  // namespace physics_test
