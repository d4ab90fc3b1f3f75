// Rays that ignore triggers are answered from the bodies near them and the
// static solids, not from a walk of the whole broadphase; in a world without
// triggers they must answer exactly what the walk (taken by rays that see
// triggers) answers, bit for bit, however the bodies have moved.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(const Vec3& a, const Vec3& b) { return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z); }

testing::AssertionResult same_answer(const std::optional<RayHit>& solid, const std::optional<RayHit>& walked) {
    if (!solid && !walked) return testing::AssertionSuccess();
    if (solid.has_value() != walked.has_value())
        return testing::AssertionFailure() << (solid ? "only the solid ray hit" : "only the walk hit");
    if (solid->collider != walked->collider) return testing::AssertionFailure() << "another collider";
    if (!same_bits(solid->distance, walked->distance) || !same_bits(solid->point, walked->point) ||
        !same_bits(solid->normal, walked->normal) || solid->body != walked->body || solid->user != walked->user)
        return testing::AssertionFailure() << "the same collider hit elsewhere";
    return testing::AssertionSuccess();
}

struct Scene {
    const char* name;
    int bodies;
    float spread;       // bodies and rays within this of the origin, across
    float ray_length;   // longest ray; past the grid's reach the walk answers alone
    bool tied_twins;    // every body has a twin in the very same place
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

class SolidRays : public testing::TestWithParam<Scene> {};

TEST_P(SolidRays, AnswerWhatTheWholeBroadphaseAnswers) {
    const Scene scene = GetParam();
    PhysicsLayers layers;
    const int cars = layers.add("Cars");
    PhysicsWorld world(layers);
    std::mt19937 random(7);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };

    world.add_collider(box({400, 1, 400}, 0, 1), at({0, -0.5f, 0}));
    ColliderSettings ramp;
    ramp.shape = MeshShape{{{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3}};
    world.add_collider(ramp, at({3, 2, 3}, Quat::from_euler({20, 0, 0})));
    world.add_collider(box({2, 6, 2}, cars, 2), at({-6, 3, 0}));

    std::vector<BodyId> bodies;
    for (int i = 0; i < scene.bodies; ++i) {
        BodySettings settings;
        settings.layer = i % 3 == 0 ? cars : 0;
        settings.is_kinematic = i % 7 == 0;
        const Pose pose = at({uniform(-scene.spread, scene.spread), uniform(0.5f, 4), uniform(-scene.spread, scene.spread)},
                             Quat::from_euler({0, uniform(0, 360), 0}));
        const int copies = scene.tied_twins ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const BodyId body = world.add_body(settings, pose);
            world.add_collider(box({1.8f, 1, 4.4f}, settings.layer, 100 + bodies.size()), {}, body);
            if (i % 4 == 1) {
                // A second part on another layer makes a compound body.
                ColliderSettings sphere;
                sphere.shape = SphereShape{0.6f};
                sphere.layer = settings.layer == 0 ? cars : 0;
                world.add_collider(sphere, at({0, 0.8f, 1}), body);
            }
            bodies.push_back(body);
        }
    }

    int hits = 0;
    auto compare_rays = [&](const char* when) {
        for (int r = 0; r < 300; ++r) {
            const Vec3 origin{uniform(-scene.spread, scene.spread), uniform(0, 5), uniform(-scene.spread, scene.spread)};
            const Vec3 direction = (Vec3{uniform(-1, 1), uniform(-1, 0.3f), uniform(-1, 1)}).normalized();
            const float length = uniform(0.5f, scene.ray_length);
            for (const LayerMask mask : {world.layers().all(), LayerMask{1} << cars, LayerMask{1}}) {
                const Ray ray(origin, direction);
                const auto solid = world.raycast(ray, length, mask, QueryTriggers::ignore);
                const auto walked = world.raycast(ray, length, mask, QueryTriggers::collide);
                hits += solid.has_value();
                ASSERT_TRUE(same_answer(solid, walked)) << scene.name << ", " << when << ", ray " << r;
            }
        }
    };

    compare_rays("at rest");
    for (int step = 0; step < 30; ++step) world.step();
    compare_rays("after falling and sliding");
    // Recycling: bodies taken away, others teleported elsewhere in the scene.
    for (std::size_t i = 0; i < bodies.size(); i += 3) {
        world.set_body_pose(bodies[i], at({uniform(-scene.spread, scene.spread), 2, uniform(-scene.spread, scene.spread)}),
                            i % 2 == 0 ? Velocity::clear : Velocity::keep);
    }
    compare_rays("after teleports");
    for (std::size_t i = 1; i < bodies.size(); i += 9) world.remove_body(bodies[i]);
    world.step();
    compare_rays("after removals and a step");
    EXPECT_GT(hits, 0) << scene.name;
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsQuery, SolidRays,
    testing::Values(Scene{"a crowded yard", 60, 12, 12, false}, Scene{"a wide field", 200, 120, 20, false},
                    Scene{"rays longer than the grid serves", 40, 20, 300, false},
                    Scene{"twin bodies in one place", 30, 10, 15, true}),
    [](const testing::TestParamInfo<Scene>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

}  // namespace
}  // namespace physics_test
