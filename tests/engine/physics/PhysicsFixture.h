/*
 * Gives physics tests short builders for collider settings and poses, an assertion that prints
 * both vectors when they differ, and a scene to drop bodies into. A test builds the scene, drops a
 * collider on a new body, runs the world for some seconds and reads the pose back by the returned
 * id.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

using namespace engine;

inline testing::AssertionResult near(const Vec3& actual, const Vec3& expected, float eps) {
    if (is_near(actual, expected, eps)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not within " << eps << " of " << expected;
}

inline ColliderSettings box(Vec3 size, int layer = 0, std::uint64_t user = 0) {
    ColliderSettings s;
    s.shape = BoxShape{size};
    s.layer = layer;
    s.user = user;
    return s;
}

inline ColliderSettings trigger_box(Vec3 size, std::uint64_t user) {
    ColliderSettings s = box(size, 0, user);
    s.is_trigger = true;
    return s;
}

inline Pose at(Vec3 position, Quat rotation = Quat::identity()) { return {position, rotation}; }

// A world with a 40 x 1 x 40 floor whose top is at y = 0.
struct FloorWorld {
    explicit FloorWorld(PhysicsLayers layers = {}) : world(std::move(layers)) {
        floor = world.add_collider(box({40, 1, 40}, 0, floor_user), at({0, -0.5f, 0}));
    }

    BodyId drop(const ColliderSettings& collider, Vec3 position, BodySettings settings = {}) {
        const BodyId body = world.add_body(settings, at(position));
        world.add_collider(collider, {}, body);
        return body;
    }

    void run(float seconds) {
        // Adding a half before the cast rounds to the nearest step. Two seconds at 0.02 a step may
        // divide to 99.99 in floats, and a bare cast would then run 99 steps instead of 100.
        const int steps = static_cast<int>(seconds / world.fixed_delta_time() + 0.5f);
        for (int i = 0; i < steps; ++i) world.step();
    }

    static constexpr std::uint64_t floor_user = 1000;
    PhysicsWorld world;
    ColliderId floor;
};

}  // namespace physics_test
