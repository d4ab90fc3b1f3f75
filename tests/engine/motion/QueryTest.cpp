/*
 * Casts rays and overlap spheres through the scene "Rays" and compares what they report with where
 * its boxes are known to stand. The objects lie in lanes along z, told apart by x, so a test picks
 * its target by choosing a lane. A probe component in the scene supplies a layer mask as content
 * would write it, and the table of cases sets that mask against distance limits and triggers.
 * Later tests move or turn a collider, run frames and cast again, and the last one checks that a
 * scene without bodies gets no physics world even when queried.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/binding/Binder.h"
#include "engine/motion/Collider.h"
#include "engine/motion/LayerSet.h"
#include "engine/motion/MotionFields.h"
#include "engine/motion/NavigationScene.h"
#include "engine/motion/Physics.h"
#include "engine/motion/PhysicsScene.h"
#include "engine/motion/RigidBody.h"
#include "tests/engine/motion/MotionHarness.h"

namespace motion_test {
namespace {

// Holds a layer mask the content writes by name.
class RayProbe : public Component {
    ENGINE_COMPONENT(RayProbe, Component)
public:
    static void bind(Binder<RayProbe>& b) { b.field("layers", &RayProbe::layers); }
    LayerSet layers;
};

// The scene uses RayProbe, which is defined only here, so the callback adds it to the registry
// beside the classes the harness knows.
MotionScene rays() {
    return MotionScene("Rays", [](ClassRegistry& registry) { registry.add<RayProbe>(); });
}

// Starts at z = 0 and runs along +z, so the z of a hit point equals its distance; the table test
// relies on this when it expects the point {lane, 0, distance}.
Ray lane(float x) { return Ray({x, 0, 0}, Vec3::forward()); }

TEST(Raycast, FindsWhatTheMaskAndDistanceAllow) {
    MotionScene scene = rays();
    Runtime& runtime = scene.runtime;
    const LayerMask probe_layers = scene.component<RayProbe>("/Probe").layers.mask;
    // Flipping zero sets the bit of every layer.
    const LayerMask everything = ~LayerMask{0};
    struct Case {
        const char* name;
        float lane;
        float max_distance;
        LayerMask mask;
        const char* hit;  // null: nothing
        float distance;
    };
    const Case cases[] = {
        {"masked layer", 0, 100, probe_layers, nullptr, 0},
        {"the same box unmasked", 0, 100, everything, "/Masked", 5.0f},
        {"9.9 away", 3, 10, probe_layers, "/Near", 9.9f},
        {"10.1 away, 10 at most", 6, 10, probe_layers, nullptr, 0},
        {"10.1 away, 11 at most", 6, 11, probe_layers, "/Far", 10.1f},
        {"Ignore Raycast by default", 9, 100, Physics::default_raycast_layers(runtime), nullptr, 0},
        {"Ignore Raycast when asked", 9, 100, everything, "/Ignored", 5.0f},
        {"a body's child collider", 12, 100, probe_layers, "/Target/Plate", 5.4f},
        {"a trigger", 15, 100, probe_layers, "/Zone", 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = Physics::raycast(runtime, lane(c.lane), c.max_distance, c.mask);
        if (c.hit == nullptr) {
            // The message reads hit only when the check has failed, which is when there is a hit
            // to read.
            EXPECT_FALSE(hit) << "hit " << hit->object->path();
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object->path(), c.hit);
        EXPECT_EQ(hit->collider, scene.object(c.hit).get_component<Collider>());
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_TRUE(near(hit->point, {c.lane, 0, c.distance}, 1e-4f));
        EXPECT_TRUE(near(hit->normal, Vec3::back(), 1e-4f));
    }
    // The same ray met /Zone in the last case, where triggers were left at the default, so only
    // the trigger setting can make it miss.
    EXPECT_FALSE(Physics::raycast(runtime, lane(15), 100, probe_layers, QueryTriggers::ignore));
}

// A hit names two things: object is the one that carries the collider, while transform is that of
// the body the collider belongs to. Without a body, as in lane 3, transform falls back to the
// collider's own object.
TEST(Raycast, ReportsTheBodysTransformForAChildCollider) {
    MotionScene scene = rays();
    const auto hit = Physics::raycast(scene.runtime, lane(12));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &scene.object("/Target/Plate"));
    EXPECT_EQ(hit->rigid_body, &scene.component<RigidBody>("/Target"));
    EXPECT_EQ(hit->transform, &scene.object("/Target").transform());
    const auto plain = Physics::raycast(scene.runtime, lane(3));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->rigid_body, nullptr);
    EXPECT_EQ(plain->transform, &scene.object("/Near").transform());
}

TEST(Raycast, AllHitsComeNearestFirstAndOverlapsInCreationOrder) {
    MotionScene scene = rays();
    std::vector<RaycastHit> hits;
    Physics::raycast_all(scene.runtime, lane(18), 100, ~LayerMask{0}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object->path(), "/First");
    EXPECT_EQ(hits[1].object->path(), "/Second");
    EXPECT_NEAR(hits[1].distance, 8.0f, 1e-4f);

    std::vector<Collider*> found;
    // The sphere reaches from z = 4.5 to 8.5, far enough to take in the face of /Second at 8.
    Physics::overlap_sphere(scene.runtime, {18, 0, 6.5f}, 2.0f, ~LayerMask{0}, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(&found[0]->object(), &scene.object("/First"));
    EXPECT_EQ(&found[1]->object(), &scene.object("/Second"));
    // found still holds two colliders from the query before; a size of 1 shows that the query
    // replaces the list and does not add to it.
    Physics::overlap_sphere(scene.runtime, {18, 0, 6.5f}, 2.0f,
                            Physics::layer_mask(scene.runtime, std::vector<std::string>{"Props"}), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->object(), &scene.object("/First"));
}

TEST(Raycast, AMovedStaticColliderIsHitWhereItNowIs) {
    MotionScene scene = rays();
    // The unit box is now 3 deep around z = 7.5, so its near face lies at 7.5 - 1.5 = 6. The
    // frames that follow let the physics world take over the new transform.
    scene.object("/Near").transform().set_position({3, 0, 7.5f});
    scene.object("/Near").transform().set_local_scale({1, 1, 3});
    scene.frames(2);
    const auto hit = Physics::raycast(scene.runtime, lane(3));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 6.0f, 1e-4f);
}

TEST(Raycast, AStaticColliderTurnedIsHitWhereItNowReaches) {
    MotionScene scene = rays();
    ASSERT_FALSE(Physics::raycast(scene.runtime, lane(3.6f), 20.0f)) << "the unit box ends at x 3.5";
    scene.object("/Near").transform().set_euler_angles({0, 45, 0});
    scene.frames(2);
    const auto hit = Physics::raycast(scene.runtime, lane(3.6f), 20.0f);
    ASSERT_TRUE(hit) << "its corner now reaches x 3.71";
    // Turned by 45 degrees, the box reaches sqrt(0.5), about 0.707, from its centre at x = 3 and z
    // = 10.4. The ray passes 0.6 to the side, where the slanted face is still 0.107 in front of
    // the centre, so the hit is at about 10.293.
    EXPECT_NEAR(hit->distance, 10.4f - (std::sqrt(0.5f) - 0.6f), 1e-3f);
}

TEST(Physics, ASceneWithoutBodiesOrAgentsMakesNoWorld) {
    MotionScene scene("Empty");
    scene.run(0.5);
    EXPECT_FALSE(Physics::raycast(scene.runtime, lane(0)));
    std::vector<RaycastHit> hits;
    Physics::raycast_all(scene.runtime, lane(0), 100, ~LayerMask{0}, hits);
    EXPECT_TRUE(hits.empty());
    // Asked after the queries on purpose: they must answer with no hit and not create a world in
    // order to do so.
    EXPECT_EQ(scene.runtime.physics(), nullptr);
    EXPECT_EQ(scene.runtime.navigation(), nullptr);
}

}  // namespace
}  // namespace motion_test
