#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/engine/physics/CarFixture.h"

namespace physics_test {
namespace {

// What the bodies of the busy scene go through before the run.
enum class History {
    none,
    // One weightless step far away, taken there and back the last made
    // first: the broadphase meets them, and finds their pairs, in another
    // order, and nothing else of theirs changes.
    stepped_far_away,
};

// Every pose and contact of a busy scene, as raw bytes.
std::vector<unsigned char> run_busy_scene(History history = History::none) {
    FloorWorld scene;
    std::vector<BodyId> bodies;
    for (int i = 0; i < 30; ++i) {
        ColliderSettings shape = box({0.5f, 0.5f, 0.5f});
        if (i % 3 == 1) shape.shape = SphereShape{0.3f};
        if (i % 3 == 2) shape.shape = CapsuleShape{0.2f, 0.9f, CapsuleShape::Axis::z};
        const float x = static_cast<float>(i % 5) * 0.45f - 1.0f;
        const float z = static_cast<float>(i % 7) * 0.3f - 1.0f;
        bodies.push_back(scene.drop(shape, {x, 1.0f + static_cast<float>(i) * 0.6f, z + 6.0f}));
    }
    if (history == History::stepped_far_away) {
        const Vec3 gravity = scene.world.gravity();
        scene.world.set_gravity(Vec3::zero());
        std::vector<Pose> poses;
        for (const BodyId body : bodies) poses.push_back(scene.world.body_pose(body));
        for (std::size_t i = bodies.size(); i-- > 0;)
            scene.world.set_body_pose(bodies[i], at(poses[i].position + Vec3{1000.0f, 0.0f, 0.0f}), Velocity::clear);
        scene.world.step();
        for (std::size_t i = bodies.size(); i-- > 0;) scene.world.set_body_pose(bodies[i], poses[i], Velocity::clear);
        scene.world.set_gravity(gravity);
    }
    scene.world.add_collider(trigger_box({3, 3, 3}, 5), at({0, 1.5f, 6}));
    Car car(scene.world, {4, 1, -6});
    car.drive(500.0f, 0.0f, 15.0f);

    std::vector<unsigned char> bytes;
    auto append = [&bytes](const auto& value) {
        const auto* raw = reinterpret_cast<const unsigned char*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(value));
    };
    for (int step = 0; step < 300; ++step) {
        scene.world.step();
        for (const BodyId body : bodies) append(scene.world.body_pose(body));
        append(scene.world.body_pose(car.body));
        for (const WheelId wheel : car.wheels) append(scene.world.wheel_state(wheel).position);
        for (const ContactEvent& e : scene.world.contact_events()) {
            append(e.kind);
            append(e.user_a);
            append(e.user_b);
            append(e.collider_b);
        }
    }
    return bytes;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsGiveBitIdenticalPoses) {
    const std::vector<unsigned char> first = run_busy_scene();
    const std::vector<unsigned char> second = run_busy_scene();
    // memcmp reads first.size() bytes from both, so the sizes must match before it runs.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size()), 0);
}

// The solver meets the contacts of a pile in an order of their own, not in
// the order the broadphase happened to find their pairs.
TEST(PhysicsDeterminism, PosesDoNotDependOnTheOrderPairsWereFound) {
    const std::vector<unsigned char> as_made = run_busy_scene();
    const std::vector<unsigned char> stepped_away = run_busy_scene(History::stepped_far_away);
    ASSERT_EQ(as_made.size(), stepped_away.size());
    EXPECT_EQ(std::memcmp(as_made.data(), stepped_away.data(), as_made.size()), 0);
}

}  // namespace
}  // namespace physics_test
