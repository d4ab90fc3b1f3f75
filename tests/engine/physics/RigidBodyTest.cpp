/*
 * Checks how a physics world moves, rests, configures and removes rigid bodies, by setting up a
 * small scene, stepping it and comparing the outcome with values worked out by hand. No test
 * shares a world with another, so order between tests does not matter. Many expected numbers rest
 * on a step of 0.02 s, fifty to the second, and would have to change with it. Angles are compared
 * in degrees, angular velocities in radians per second. The tests that count heap allocations do
 * their preparation first, read the counter, run the work and demand a difference of zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/AllocationCounter.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// One shape to drop, and where its body's origin should end up. The height is measured to the
// origin rather than to the middle of the shape, so it depends on the collider's offset as well as
// its size.
struct RestCase {
    const char* name;
    ColliderSettings collider;
    float resting_height;  // of the body's origin
    Vec3 upright_axis;     // a local axis that must keep its world direction (zero: any turn will do)
};

TEST(RigidBody, DroppedShapesComeToRestOnTheFloor) {
    ColliderSettings capsule;
    capsule.shape = CapsuleShape{0.5f, 2.0f, CapsuleShape::Axis::y};
    ColliderSettings lying_capsule;
    // Lying along x, this capsule touches the floor with its side, so its origin rests one radius
    // up, at 0.25. It may roll about its own length, which is why only its right axis is checked.
    // The standing one rests at half its full height, 2 / 2 = 1.
    lying_capsule.shape = CapsuleShape{0.25f, 3.0f, CapsuleShape::Axis::x};
    ColliderSettings sphere;
    sphere.shape = SphereShape{0.5f};
    ColliderSettings offset_box = box({1, 1, 1});
    // Raising the box by half its height puts its underside at the body's origin, hence a resting
    // height of 0.
    offset_box.center = {0, 0.5f, 0};
    const RestCase cases[] = {
        {"box", box({1, 1, 1}), 0.5f, Vec3::up()},
        {"thin slab", box({2, 0.02f, 2}), 0.01f, Vec3::up()},
        {"sphere", sphere, 0.5f, {}},
        {"standing capsule", capsule, 1.0f, Vec3::up()},
        {"lying capsule", lying_capsule, 0.25f, Vec3::right()},
        {"box above its origin", offset_box, 0.0f, Vec3::up()},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        FloorWorld scene;
        // The nonzero x and z let the position check catch sideways drift as well as a wrong
        // height.
        const BodyId body = scene.drop(c.collider, {1, 3, 2});
        scene.run(4.0f);
        const Pose pose = scene.world.body_pose(body);
        EXPECT_TRUE(near(pose.position, {1, c.resting_height, 2}, 0.02f));
        // A sphere has no side that must stay up, so its axis is left zero and the turn goes
        // unchecked.
        if (c.upright_axis != Vec3::zero()) {
            EXPECT_LT(angle(pose.rotation * c.upright_axis, c.upright_axis), 1.0f);
        }
        EXPECT_TRUE(near(scene.world.velocity(body), {}, 0.01f));
        EXPECT_TRUE(scene.world.is_sleeping(body));
    }
}

TEST(RigidBody, KinematicBodiesAndFrozenAxesDoNotFall) {
    struct Case {
        const char* name;
        BodySettings settings;
        float expected_height;
    };
    BodySettings kinematic;
    kinematic.is_kinematic = true;
    BodySettings frozen_y;
    frozen_y.constraints = Constraints::freeze_position_y | Constraints::freeze_rotation_x;
    BodySettings frozen_x;
    // The counter-case: freezing x must not hold the body up. From 5 to 0.5 is a fall of 4.5 m,
    // about 0.96 s under normal gravity, well inside the two seconds run.
    frozen_x.constraints = Constraints::freeze_position_x;
    BodySettings weightless;
    weightless.use_gravity = false;
    const Case cases[] = {
        {"kinematic", kinematic, 5.0f},
        {"frozen y", frozen_y, 5.0f},
        {"weightless", weightless, 5.0f},
        {"frozen x only", frozen_x, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloorWorld scene;
        const BodyId body = scene.drop(box({1, 1, 1}), {0, 5, 0}, c.settings);
        // The sideways push makes sure a moving or pushed body keeps its height too; only y is
        // compared afterwards, so the cases may differ in how far they slide.
        scene.world.add_force(body, {50, 0, 0}, ForceMode::impulse);
        scene.run(2.0f);
        EXPECT_NEAR(scene.world.body_pose(body).position.y, c.expected_height, 0.02f);
    }
}

TEST(RigidBody, FrozenAxesStillMoveAlongTheFreeOnes) {
    FloorWorld scene;
    BodySettings settings;
    settings.use_gravity = false;
    settings.constraints = Constraints::freeze_position_y | Constraints::freeze_rotation_y;
    const BodyId body = scene.drop(box({1, 1, 1}), {0, 5, 0}, settings);
    // The push has equal parts along x and the frozen y. Over one second at 1 m/s the free part
    // carries the body from x = 0 to 1, while y must stay at 5.
    scene.world.add_force(body, {1, 1, 0}, ForceMode::velocity_change);
    scene.world.add_torque(body, {0, 3, 0}, ForceMode::velocity_change);
    scene.run(1.0f);
    EXPECT_TRUE(near(scene.world.body_pose(body).position, {1, 5, 0}, 1e-3f));
    EXPECT_TRUE(near(scene.world.angular_velocity(body), {}, 1e-6f));
}

TEST(RigidBody, ForceModesScaleByMassAndTime) {
    // One force mode and the speed it should give. For a push of 10 on mass 2 these are 0.1, 0.2,
    // 5 and 10: only force and impulse divide by the mass, only force and acceleration multiply by
    // the step.
    struct Case {
        ForceMode mode;
        float expected_speed;  // after one step, mass 2, push 10
    };
    const Case cases[] = {
        {ForceMode::force, 10.0f / 2.0f * 0.02f},
        {ForceMode::acceleration, 10.0f * 0.02f},
        {ForceMode::impulse, 10.0f / 2.0f},
        {ForceMode::velocity_change, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysicsWorld world;
        BodySettings settings;
        settings.mass = 2.0f;
        settings.use_gravity = false;
        settings.angular_drag = 0.0f;
        // The quarter turn keeps local and world axes apart: a push wrongly taken in world space
        // would show up along z instead of x.
        const BodyId body = world.add_body(settings, at({0, 0, 0}, Quat::angle_axis(90, Vec3::up())));
        world.add_collider(box({1, 1, 1}), {}, body);
        world.add_relative_force(body, {0, 0, 10}, c.mode);
        world.step();
        // Relative forward of a body turned 90 degrees about up is world right.
        EXPECT_TRUE(near(world.velocity(body), {c.expected_speed, 0, 0}, 1e-4f));

        // Torques: the same scaling with the inertia in place of the mass.
        const BodyId spinner = world.add_body(settings, at({5, 0, 0}));
        world.add_collider(box({1, 1, 1}), {}, spinner);
        // Inertia of a solid box about one axis is m (a² + b²) / 12, here 2 · 2 / 12 = 1/3.
        const float inertia = 2.0f * (1.0f + 1.0f) / 12.0f;
        world.add_torque(spinner, {0, 10, 0}, c.mode);
        world.step();
        // Doubling expected_speed undoes its division by mass 2, and per_mass then puts the right
        // divisor in. Force: 0.1 · 2 · 3 = 0.6, which is 10 · 0.02 / (1/3). Acceleration ignores
        // inertia, so 0.5 cancels the doubling and leaves 0.2.
        const float per_mass = c.mode == ForceMode::force || c.mode == ForceMode::impulse ? 1.0f / inertia : 0.5f;
        EXPECT_NEAR(world.angular_velocity(spinner).y, c.expected_speed * 2.0f * per_mass, 1e-3f);
    }
}

TEST(RigidBody, PositiveTurnsFollowTheEnginesLeftHandedConvention) {
    PhysicsWorld world;
    BodySettings settings;
    settings.use_gravity = false;
    settings.angular_drag = 0.0f;
    const BodyId body = world.add_body(settings, {});
    world.add_collider(box({1, 1, 1}), {}, body);
    // A quarter turn about +Y over one second turns forward onto right.
    world.set_angular_velocity(body, {0, pi / 2, 0});
    for (int i = 0; i < 50; ++i) world.step();
    const Quat turned = world.body_pose(body).rotation;
    EXPECT_TRUE(near(turned * Vec3::forward(), Vec3::right(), 1e-3f));
    EXPECT_LT(angle(turned, Quat::angle_axis(90, Vec3::up())), 0.1f);

    // A push at the right edge towards forward turns forward towards left.
    const BodyId pushed = world.add_body(settings, at({5, 0, 0}));
    world.add_collider(box({1, 1, 1}), {}, pushed);
    world.add_force_at_position(pushed, {0, 0, 1}, {5.5f, 0, 0}, ForceMode::impulse);
    // Read without a step in between, so the impulse must change the velocity at once. The arm
    // (0.5, 0, 0) crossed with the push (0, 0, 1) gives a y of -0.5.
    EXPECT_LT(world.angular_velocity(pushed).y, 0.0f);
}

TEST(RigidBody, DragSlowsAsTheSettingsSay) {
    PhysicsWorld world;
    BodySettings settings;
    settings.use_gravity = false;
    settings.drag = 2.0f;
    const BodyId body = world.add_body(settings, {});
    world.add_collider(box({1, 1, 1}), {}, body);
    world.set_velocity(body, {10, 0, 0});
    for (int i = 0; i < 50; ++i) world.step();
    // Each step divides the speed by 1 + 0.02 · 2 = 1.04, leaving about 1.407 after fifty.
    // Multiplying by 1 - 0.04 instead would leave about 1.299, so the tolerance tells the two
    // formulas apart.
    EXPECT_NEAR(world.velocity(body).x, 10.0f * std::pow(1.0f / (1.0f + 0.02f * 2.0f), 50.0f), 1e-3f);
}

TEST(RigidBody, SeveralCollidersMakeOneBodyWithTheirCentreOfMass) {
    FloorWorld scene;
    const BodyId body = scene.world.add_body({}, at({0, 3, 0}));
    // Twice the volume on the right: the centre of mass sits a third of the way over.
    scene.world.add_collider(box({1, 1, 1}), at({-1, 0, 0}), body);
    // Mass is shared out by volume: (1 · -1 + 2 · 1) / 3 = 1/3. That point lies between the two
    // boxes' footprints, so the body lands level and does not tip.
    scene.world.add_collider(box({1, 1, 2}), at({1, 0, 0}), body);
    EXPECT_TRUE(near(scene.world.world_center_of_mass(body), {1.0f / 3.0f, 3, 0}, 1e-5f));
    scene.run(3.0f);
    const Pose pose = scene.world.body_pose(body);
    EXPECT_TRUE(near(pose.position, {0, 0.5f, 0}, 0.02f));
    EXPECT_LT(angle(pose.rotation, Quat::identity()), 1.0f);

    // A set centre of mass moves Bullet's body frame, not the object's pose.
    BodySettings settings = scene.world.body_settings(body);
    settings.center_of_mass = Vec3{0, -0.5f, 0};
    scene.world.set_body_settings(body, settings);
    EXPECT_TRUE(near(scene.world.body_pose(body).position, pose.position, 1e-5f));
    EXPECT_TRUE(near(scene.world.world_center_of_mass(body), pose.transform_point({0, -0.5f, 0}), 1e-5f));
}

TEST(RigidBody, TeleportsKeepOrClearVelocity) {
    PhysicsWorld world;
    BodySettings settings;
    settings.use_gravity = false;
    const BodyId body = world.add_body(settings, {});
    world.add_collider(box({1, 1, 1}), {}, body);
    world.set_velocity(body, {0, 0, 3});
    const Pose target = at({10, 2, -4}, Quat::angle_axis(30, Vec3::up()));
    world.set_body_pose(body, target, Velocity::keep);
    EXPECT_TRUE(near(world.body_pose(body).position, target.position, 1e-5f));
    // The pose turned by 30 degrees, but the kept velocity is a world vector and must not turn
    // with it.
    EXPECT_TRUE(near(world.velocity(body), {0, 0, 3}, 1e-6f));
    world.set_body_pose(body, target, Velocity::clear);
    // Had the 3 m/s survived the clear, this one step would carry the body 0.06 m off target, far
    // beyond the tolerance.
    world.step();
    EXPECT_TRUE(near(world.body_pose(body).position, target.position, 1e-5f));
    EXPECT_LT(angle(world.body_pose(body).rotation, target.rotation), 1e-3f);
}

TEST(RigidBody, KinematicBodiesPushDynamicOnesOnTheirWay) {
    FloorWorld scene;
    BodySettings kinematic;
    kinematic.is_kinematic = true;
    const BodyId pusher = scene.drop(box({1, 1, 1}), {0, 0.5f, 0}, kinematic);
    const BodyId crate = scene.drop(box({1, 1, 1}), {2, 0.5f, 0});
    for (int i = 1; i <= 100; ++i) {
        // The target is set anew before every step. Covering 0.04 m in 0.02 s gives the pusher the
        // 2 m/s checked below, though no velocity is ever set.
        scene.world.move_kinematic(pusher, at({i * 0.04f, 0.5f, 0}));
        scene.world.step();
    }
    EXPECT_TRUE(near(scene.world.body_pose(pusher).position, {4, 0.5f, 0}, 1e-4f));
    EXPECT_TRUE(near(scene.world.velocity(pusher), {2, 0, 0}, 1e-3f));
    // The pusher's right face ends at 4.5, so a crate of half width 0.5 belongs at 5 or beyond;
    // 4.9 leaves room for slight overlap in the contact.
    EXPECT_GT(scene.world.body_pose(crate).position.x, 4.9f);

    // Turning it dynamic lets it fall.
    BodySettings dynamic;
    scene.world.set_body_settings(pusher, dynamic);
    scene.world.set_body_pose(pusher, at({-5, 4, 0}), Velocity::clear);
    scene.run(2.0f);
    EXPECT_NEAR(scene.world.body_pose(pusher).position.y, 0.5f, 0.02f);
}

// A turning stand moves its kinematic body every step, for as long as it is
// on screen.
TEST(RigidBody, MovingAKinematicBodyAllocatesNothing) {
    FloorWorld scene;
    BodySettings kinematic;
    kinematic.is_kinematic = true;
    const BodyId stand = scene.drop(box({2, 1, 2}), {0, 2, 0}, kinematic);
    auto turn = [&](int step) {
        scene.world.move_kinematic(stand, at({0, 2, 0}, Quat::from_euler({0, step * 1.0f, 0})));
        scene.world.step();
    };
    // These turns come before the count, so that storage set up on first use is not charged to it.
    // The counted turns go on from 10, keeping the rotation at one degree a step.
    for (int i = 0; i < 10; ++i) turn(i);
    const std::int64_t before = testing_support::allocations_on_this_thread();
    for (int i = 10; i < 60; ++i) turn(i);
    EXPECT_EQ(testing_support::allocations_on_this_thread() - before, 0);
}

TEST(RigidBody, RemovingABodyLeavesItsCollidersBehindAsStatic) {
    FloorWorld scene;
    const BodyId body = scene.world.add_body({}, at({0, 3, 0}));
    const ColliderId collider = scene.world.add_collider(box({1, 1, 1}, 0, 7), {}, body);
    scene.world.remove_body(body);
    EXPECT_FALSE(scene.world.collider_body(collider));
    scene.run(1.0f);
    // No step ran before the body was removed, so the collider must still be at exactly its
    // starting height, hence the zero tolerance.
    EXPECT_TRUE(near(scene.world.collider_world_pose(collider).position, {0, 3, 0}, 0.0f));
    const auto hit = scene.world.raycast(Ray({0, 10, 0}, Vec3::down()));
    ASSERT_TRUE(hit);
    // The ray comes down from y = 10 and meets the box before the floor; the 7 given at creation
    // shows that the collider kept its user value.
    EXPECT_EQ(hit->user, 7u);
    EXPECT_THROW(scene.world.velocity(body), std::out_of_range);
}

TEST(RigidBody, BadSettingsAreRefusedWithTheirField) {
    PhysicsWorld world;
    BodySettings massless;
    massless.mass = 0.0f;
    EXPECT_THROW(world.add_body(massless, {}), std::invalid_argument);
    BodySettings unknown_layer;
    unknown_layer.layer = 3;
    EXPECT_THROW(world.add_body(unknown_layer, {}), std::invalid_argument);
    const BodyId body = world.add_body({}, {});
    ColliderSettings mesh;
    // The triangle itself is valid; it is refused because it is attached to a dynamic body.
    mesh.shape = MeshShape{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}};
    EXPECT_THROW(world.add_collider(mesh, {}, body), std::invalid_argument);
    // Index 3 is out of range for three vertices, and is refused even for a static collider.
    mesh.shape = MeshShape{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 3}};
    EXPECT_THROW(world.add_collider(mesh, {}), std::invalid_argument);
    try {
        world.add_body(massless, {});
    } catch (const std::invalid_argument& error) {
        // The throw itself is demanded by the first check; this one pins the exact wording,
        // including the six decimals.
        EXPECT_STREQ(error.what(), "body mass must be positive, got 0.000000");
    }
}

TEST(RigidBody, ConstraintNamesMatchTheirFlags) {
    EXPECT_EQ(constraint_from_name("freeze_position_y"), Constraints::freeze_position_y);
    EXPECT_EQ(constraint_from_name("freeze_rotation_z"), Constraints::freeze_rotation_z);
    // The name must match one single flag: a name covering the three rotation axes together yields
    // no value.
    EXPECT_EQ(constraint_from_name("freeze_rotation"), std::nullopt);
}

// A falling soldier's parts each get a body of their own, which goes with
// the corpse: the next body made in its record, with as many colliders,
// must find their room kept.
TEST(RigidBody, ABodyMadeAgainWithItsCollidersAllocatesNothing) {
    FloorWorld scene;
    std::vector<ColliderId> parts;
    // Room for the four ids is taken up front, so the test's own vector adds nothing to the count.
    parts.reserve(4);
    auto round = [&] {
        const BodyId body = scene.world.add_body({}, at({0, 2, 0}));
        parts.clear();
        for (int i = 0; i < 4; ++i)
            parts.push_back(scene.world.add_collider(box({0.2f, 0.2f, 0.2f}), at({i * 0.3f, 0, 0}), body));
        scene.world.step();
        // The parts stay behind as static colliders, and go after it.
        scene.world.remove_body(body);
        for (const ColliderId part : parts) scene.world.remove_collider(part);
        scene.world.step();
    };
    for (int i = 0; i < 3; ++i) round();
    const std::int64_t before = testing_support::allocations_on_this_thread();
    for (int i = 0; i < 3; ++i) round();
    EXPECT_EQ(testing_support::allocations_on_this_thread() - before, 0);
}


// A mission makes room as it loads for the bodies and colliders its waves
// bring: placing them then takes nothing from the heap, once Bullet's own
// heap has had blocks of their sizes (it keeps those given back).
TEST(RigidBody, BodiesMadeInRoomReservedAheadAllocateNothing) {
    auto place = [](PhysicsWorld& world) {
        for (int i = 0; i < 4; ++i) {
            const BodyId body = world.add_body({}, at({i * 3.0f, 2, 0}));
            world.add_collider(box({0.5f, 0.5f, 0.5f}), {}, body);
            world.add_collider(box({0.2f, 0.2f, 0.2f}), at({0, 0.5f, 0}), body);
        }
        world.step();
    };
    {
        // The inner scope destroys this world before the measured one is built, so its blocks have
        // gone back by then.
        FloorWorld before_the_mission;
        place(before_the_mission.world);
    }
    FloorWorld scene;
    // Four bodies with two colliders each make the 4 and 8. The reservation may allocate, so it
    // has to come before the counter is read.
    scene.world.reserve(4, 8, 2);
    const std::int64_t before = testing_support::allocations_on_this_thread();
    place(scene.world);
    EXPECT_EQ(testing_support::allocations_on_this_thread() - before, 0);
}

}  // namespace
}  // namespace physics_test
