// The world's transforms, which keep each field in an array of its block.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

using engine::Quat;
using engine::Vec3;

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// Gives each index its own position and scale, so a field read from another transform's place
// shows up. Index 4 gives position (4, -4, 2), a yaw of 4 degrees and scale (5, 2, 3).
Pose pose_of(std::size_t i) {
    const float f = static_cast<float>(i);
    return {{f, -f, 0.5f * f}, Quat::from_euler({0, static_cast<float>(i % 360), 0}), {1 + f, 2, 3}};
}

// Compares exactly, since a stored field should come back unchanged. The index only labels a
// failure.
void expect_pose(const engine::Transform& t, const Pose& pose, std::size_t i) {
    EXPECT_EQ(t.local_position(), pose.position) << i;
    EXPECT_EQ(t.local_rotation(), pose.rotation) << i;
    EXPECT_EQ(t.local_scale(), pose.scale) << i;
}

TEST(TransformPool, EachTransformKeepsItsOwnFieldsAcrossBlocksAndOneMadeInAFreedPlaceStartsAfresh) {
    EngineHarness h{engine_data("lifecycle")};
    h.runtime.boot("Empty");
    h.frames(1);
    engine::World& world = h.runtime.world();
    // Several blocks' worth, and a part of one more.
    const std::size_t count = 2 * engine::TransformBlock::capacity + 7;
    std::vector<engine::SceneObject*> objects;
    for (std::size_t i = 0; i < count; ++i) {
        engine::SceneObject& object = world.create("T");
        const Pose pose = pose_of(i);
        object.transform().set_local_position(pose.position);
        object.transform().set_local_rotation(pose.rotation);
        object.transform().set_local_scale(pose.scale);
        objects.push_back(&object);
    }
    // Read back only after all have been written, so a later write that landed in an earlier
    // transform's fields is noticed.
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Transform& t = objects[i]->transform();
        expect_pose(t, pose_of(i), i);
        EXPECT_EQ(&t.object(), objects[i]) << i;
    }

    // A write is stamped on its own transform only.
    const std::uint64_t before = world.transform_clock();
    // There are capacity + 3 objects before this one and as many after it, so they cannot all
    // share its block.
    const std::size_t written = engine::TransformBlock::capacity + 3;
    objects[written]->transform().set_local_position({9, 9, 9});
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < count; ++i)
        if (objects[i]->transform().changed_since(before)) changed.push_back(i);
    // Comparing the whole list proves both that the written transform is reported and that no
    // other is.
    EXPECT_EQ(changed, std::vector<std::size_t>{written});

    // Every other one goes; the new ones take their places.
    for (std::size_t i = 0; i < count; i += 2) world.destroy(*objects[i]);
    // A frame is stepped between destruction and creation, so that the old objects are gone when
    // the new ones look for places.
    h.frames(1);
    std::vector<engine::SceneObject*> made;
    for (std::size_t i = 0; i < count; i += 2) made.push_back(&world.create("New"));
    for (engine::SceneObject* object : made) {
        const engine::Transform& t = object->transform();
        // The freed places held other poses, so any field not reset would differ from these
        // defaults.
        expect_pose(t, {{0, 0, 0}, Quat::identity(), {1, 1, 1}}, 0);
        EXPECT_EQ(&t.object(), object);
        EXPECT_FALSE(t.changed_since(0)) << "never written";
    }
    // The survivors must be untouched by the reuse around them. The one written above is left out
    // because its position is now (9, 9, 9).
    for (std::size_t i = 1; i < count; i += 2)
        if (i != written) expect_pose(objects[i]->transform(), pose_of(i), i);
}

}  // namespace
}  // namespace engine_test
