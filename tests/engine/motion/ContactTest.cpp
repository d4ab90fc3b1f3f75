/*
 * Lets bodies fall, roll and touch in a small scene, then checks which callbacks each object
 * received, how often and in what order. A probe component tallies its callbacks by the other
 * object's tag, keeps the details of its first collision and notes new kinds in the hook log. The
 * tests run the scene for some simulated seconds before they read the tallies, the kept details
 * and the log. The tags come from the scene content, so the strings compared here have to match
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/motion/Collider.h"
#include "engine/motion/Collision.h"
#include "tests/engine/motion/MotionHarness.h"

namespace motion_test {
namespace {

using engine_test::note;

// Counts each callback by the other side's tag and writes the first of each
// to the hook log, as "<own tag> <callback> <other tag>".
class ContactProbe : public Component {
    ENGINE_COMPONENT(ContactProbe, Component)
public:
    void on_trigger_enter(Collider& other) override { count("on_trigger_enter", other.object().tag()); }
    void on_trigger_stay(Collider& other) override { count("on_trigger_stay", other.object().tag()); }
    void on_trigger_exit(Collider& other) override { count("on_trigger_exit", other.object().tag()); }
    void on_collision_enter(const Collision& collision) override {
        count("on_collision_enter", collision.object.tag());
        // Later enters are still counted above, but must not overwrite the first impact, whose
        // speed and normal the tests read.
        if (entered) return;
        entered = true;
        relative_velocity = collision.relative_velocity;
        contacts = collision.contacts.size();
        // With no contact points the normal keeps its default, as there is no first element to
        // read.
        if (!collision.contacts.empty()) normal = collision.contacts[0].normal;
        // An address, not a copy: it stays meaningful only while that collider lives, and the
        // tests just compare it.
        other_collider = &collision.collider;
    }
    void on_collision_exit(const Collision& collision) override { count("on_collision_exit", collision.object.tag()); }

    // Uses find rather than operator[], so asking leaves the tallies unchanged. A pair that was
    // never counted gives 0, and so does a misspelt name.
    int times(const std::string& callback, const std::string& other) const {
        const auto it = counts.find(callback + " " + other);
        return it == counts.end() ? 0 : it->second;
    }

    bool entered = false;
    Vec3 relative_velocity;
    Vec3 normal;
    std::size_t contacts = 0;
    const Collider* other_collider = nullptr;

private:
    void count(const std::string& callback, const std::string& other) {
        // The post-increment yields the old tally, so the log gets a line only on the step from 0
        // to 1. A stay repeated over many frames still logs once, as in "Crate on_trigger_stay
        // Zone".
        if (counts[callback + " " + other]++ == 0) note(runtime(), object().tag() + " " + callback + " " + other);
    }
    std::map<std::string, int> counts;
};

MotionScene contacts() {
    return MotionScene("Contacts", [](ClassRegistry& registry) { registry.add<ContactProbe>(); });
}

TEST(Contacts, TriggersAndCollisionsReachBothObjectsWithTheOthersTag) {
    MotionScene scene = contacts();
    scene.run(3.0);
    const ContactProbe& zone = scene.component<ContactProbe>("/Zone");
    const ContactProbe& crate = scene.component<ContactProbe>("/Crate");
    const ContactProbe& floor = scene.component<ContactProbe>("/Floor");
    for (const char* callback : {"on_trigger_enter", "on_trigger_stay", "on_trigger_exit"}) {
        SCOPED_TRACE(callback);
        EXPECT_GT(zone.times(callback, "Crate"), 0);
        EXPECT_GT(crate.times(callback, "Zone"), 0);
    }
    EXPECT_EQ(zone.times("on_trigger_enter", "Crate"), 1);
    EXPECT_EQ(crate.times("on_collision_enter", "Floor"), 1);
    EXPECT_EQ(floor.times("on_collision_enter", "Crate"), 1);
    EXPECT_EQ(floor.times("on_trigger_enter", "Zone"), 0) << "static solids and triggers do not meet";
    EXPECT_EQ(zone.times("on_collision_enter", "Crate"), 0) << "a trigger has no collisions";

    // Each side sees the contact from where it stands.
    EXPECT_EQ(crate.other_collider, scene.object("/Floor").get_component<Collider>());
    EXPECT_GT(crate.contacts, 0u);
    EXPECT_TRUE(near(crate.normal, Vec3::up(), 1e-3f)) << "from the floor towards the crate";
    EXPECT_TRUE(near(floor.normal, Vec3::down(), 1e-3f));
    EXPECT_LT(crate.relative_velocity.y, -5.0f) << "falling onto the floor";
    // Exact equality is meant: both sides carry the same number with the sign turned, not two
    // separate measurements.
    EXPECT_EQ(floor.relative_velocity.y, -crate.relative_velocity.y);

    // In the world's order: the older collider of a pair hears first.
    const auto& log = scene.log();
    const auto first = std::find(log.begin(), log.end(), "Floor on_collision_enter Crate");
    // These two guards protect the dereference below: the entry has to exist and must not be the
    // last one. The check then asks for direct neighbours, so no other entry may fall between the
    // two.
    ASSERT_NE(first, log.end());
    ASSERT_NE(first + 1, log.end());
    EXPECT_EQ(*(first + 1), "Crate on_collision_enter Floor");
}

TEST(Contacts, AChildColliderTellsItsOwnObjectAndItsBodysObject) {
    MotionScene scene = contacts();
    scene.run(3.0);
    EXPECT_EQ(scene.component<ContactProbe>("/Cart/Bumper").times("on_collision_enter", "Block"), 1);
    EXPECT_EQ(scene.component<ContactProbe>("/Cart").times("on_collision_enter", "Block"), 1);
    // The block is told of the object that holds the collider, Bumper, and not of Cart above it.
    EXPECT_EQ(scene.component<ContactProbe>("/Block").times("on_collision_enter", "Bumper"), 1);
}

TEST(Contacts, DisabledComponentsHearNothingAndLeavingEndsAPair) {
    MotionScene scene = contacts();
    scene.component<ContactProbe>("/Zone").set_enabled(false);
    scene.run(3.0);
    EXPECT_EQ(scene.component<ContactProbe>("/Zone").times("on_trigger_enter", "Crate"), 0);
    // Disabling one side leaves the other side's callbacks alone.
    EXPECT_EQ(scene.component<ContactProbe>("/Crate").times("on_trigger_enter", "Zone"), 1);

    // Lifted off the floor by code: the pair ends.
    scene.object("/Crate").transform().set_position({0, 10, 10});
    scene.frames(3);
    // The tally covers the whole run, so 1 also shows that the crate did not lose the floor before
    // it was lifted.
    EXPECT_EQ(scene.component<ContactProbe>("/Crate").times("on_collision_exit", "Floor"), 1);
    EXPECT_EQ(scene.component<ContactProbe>("/Floor").times("on_collision_exit", "Crate"), 1);
}

}  // namespace
}  // namespace motion_test
