// The world's transform clock, which those who keep things in step with
// transforms (physics, navigation, the pose trace) read to learn what moved.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>

#include "engine/core/World.h"
#include "tests/engine/core/EngineHarness.h"

namespace engine_test {
namespace {

struct Scene {
    // Runs after both members are set up. The order of the members matters: world refers into h,
    // so h has to be declared first.
    Scene() {
        h.runtime.boot("Empty");
        h.frames(1);
    }
    EngineHarness h{engine_data("lifecycle")};
    engine::World& world = h.runtime.world();
};

TEST(TransformClock, EveryWriteAfterAReadingIsSeenAndNoneBeforeIt) {
    Scene s;
    engine::Transform& moved = s.world.create("Moved").transform();
    // Never written to after its creation, it shows that a write to one transform does not mark
    // another.
    engine::Transform& still = s.world.create("Still").transform();
    // Before any reading: a watcher that has never read the clock holds 0.
    moved.set_local_position({1, 0, 0});
    // The clock must have passed 0 by this write, or a new watcher would miss it.
    EXPECT_TRUE(moved.changed_since(0));

    // Local, world and relative writes alike. Each sets a value unlike the one before, so no row
    // depends on how a write without effect is treated.
    const std::function<void(engine::Transform&)> writes[] = {
        [](engine::Transform& t) { t.set_local_position({2, 0, 0}); },
        [](engine::Transform& t) { t.set_local_rotation(engine::Quat::from_euler({0, 10, 0})); },
        [](engine::Transform& t) { t.set_local_scale({2, 2, 2}); },
        [](engine::Transform& t) { t.set_local_euler_angles({0, 20, 0}); },
        [](engine::Transform& t) { t.set_position({3, 0, 0}); },
        [](engine::Transform& t) { t.set_rotation(engine::Quat::from_euler({0, 30, 0})); },
        [](engine::Transform& t) { t.translate({0, 1, 0}); },
        [](engine::Transform& t) { t.rotate({0, 5, 0}); },
    };
    for (std::size_t i = 0; i < std::size(writes); ++i) {
        const std::uint64_t before = s.world.transform_clock();
        // The reading already covers earlier writes, so changed_since has to mean strictly after
        // it.
        EXPECT_FALSE(moved.changed_since(before)) << "write " << i;
        writes[i](moved);
        EXPECT_TRUE(moved.changed_since(before)) << "write " << i;
        // A fresh reading takes in the write just made, so a watcher that stores it does not
        // handle the same move twice.
        EXPECT_FALSE(moved.changed_since(s.world.transform_clock())) << "write " << i;
        EXPECT_FALSE(still.changed_since(before)) << "write " << i;
    }
}

TEST(TransformClock, AnAncestorsWriteOrANewParentIsSeenBelowUpToTheStop) {
    Scene s;
    engine::SceneObject& root = s.world.create("Root");
    engine::SceneObject& body = s.world.create("Body", &root);
    engine::SceneObject& wheel = s.world.create("Wheel", &body);
    engine::SceneObject& other = s.world.create("Other");

    const std::uint64_t before_move = s.world.transform_clock();
    root.transform().set_position({0, 5, 0});
    EXPECT_TRUE(wheel.transform().changed_since(before_move));
    // The root lies above the stop, so its move is left out. A watcher that follows the body can
    // thus ask whether the wheel moved relative to it.
    EXPECT_FALSE(wheel.transform().changed_since(before_move, &body.transform()));

    const std::uint64_t before_parenting = s.world.transform_clock();
    wheel.set_parent(&other, false);
    // No setter ran on the wheel and its new parent did not move, so the new parenting itself must
    // count as a change.
    EXPECT_TRUE(wheel.transform().changed_since(before_parenting, &other.transform()));
    // Losing a child does not mark the old parent.
    EXPECT_FALSE(body.transform().changed_since(before_parenting));
}

}  // namespace
}  // namespace engine_test
