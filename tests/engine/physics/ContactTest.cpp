/*
 * Steps a world with a floor and checks which contact events it reports, in what order and with
 * what data. Tests read the events after a step, and EventLog gathers them across steps into lines
 * that can be compared as a whole. The user numbers given to colliders name the pairs in the log,
 * with the floor as 1000.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

const char* kind_name(ContactKind kind) {
    switch (kind) {
        case ContactKind::trigger_enter:
            return "trigger_enter";
        case ContactKind::trigger_stay:
            return "trigger_stay";
        case ContactKind::trigger_exit:
            return "trigger_exit";
        case ContactKind::collision_enter:
            return "collision_enter";
        case ContactKind::collision_exit:
            return "collision_exit";
    }
    return "?";
}

// "step kind a-b" per event, with runs of stays folded into one line.
struct EventLog {
    // Stays repeat while an overlap lasts, so their number depends on speed; they are counted per
    // pair and kept out of lines, which then holds just the enters and exits.
    void record(int step, std::span<const ContactEvent> events) {
        for (const ContactEvent& e : events) {
            const std::string pair = std::to_string(e.user_a) + "-" + std::to_string(e.user_b);
            if (e.kind == ContactKind::trigger_stay) {
                ++stays[pair];
                continue;
            }
            lines.push_back(std::string(kind_name(e.kind)) + " " + pair);
        }
        (void)step;
    }
    std::vector<std::string> lines;
    std::map<std::string, int> stays;
};

TEST(PhysicsContacts, TriggersReportEnterStayAndExitInCreationOrder) {
    FloorWorld scene;
    // Two trigger zones stacked in the path of a falling ball, created in
    // the reverse of the order they are reached.
    scene.world.add_collider(trigger_box({4, 1, 4}, 20), at({0, 2, 0}));
    scene.world.add_collider(trigger_box({4, 1, 4}, 10), at({0, 6, 0}));
    ColliderSettings ball;
    ball.shape = SphereShape{0.25f};
    ball.user = 30;
    // The ball is created last, so it comes second in the pairs below: 1000-30 shows that creation
    // order decides, not the size of the user number.
    const BodyId body = scene.drop(ball, {0, 9, 0});

    EventLog log;
    for (int step = 0; step < 150; ++step) {
        scene.world.step();
        log.record(step, scene.world.contact_events());
    }
    EXPECT_EQ(log.lines, (std::vector<std::string>{"trigger_enter 10-30", "trigger_exit 10-30", "trigger_enter 20-30",
                                                   "trigger_exit 20-30", "collision_enter 1000-30"}));
    EXPECT_GT(log.stays["10-30"], 2);
    EXPECT_GT(log.stays["20-30"], 2);
    EXPECT_NEAR(scene.world.body_pose(body).position.y, 0.25f, 0.01f);
}

TEST(PhysicsContacts, CollisionsCarryPointsNormalsAndImpactVelocity) {
    FloorWorld scene;
    // The box's underside starts at 5.5 - 0.5 = 5, the fall height behind the impact speed checked
    // below.
    const BodyId body = scene.drop(box({1, 1, 1}, 0, 40), {0, 5.5f, 0});
    const ContactEvent* enter = nullptr;
    ContactEvent copy;
    for (int step = 0; step < 100 && !enter; ++step) {
        scene.world.step();
        for (const ContactEvent& e : scene.world.contact_events()) {
            if (e.kind == ContactKind::collision_enter) {
                // Copied so the event outlasts the world's list, which the next step may change;
                // setting enter also ends the stepping loop.
                copy = e;
                enter = &copy;
            }
        }
    }
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->user_a, FloorWorld::floor_user);
    EXPECT_EQ(enter->collider_a, scene.floor);
    // The floor is a collider with no body behind it, so its body id is empty.
    EXPECT_FALSE(enter->body_a);
    EXPECT_EQ(enter->user_b, 40u);
    EXPECT_EQ(enter->body_b, body);
    ASSERT_EQ(enter->contacts().size(), 4u);
    for (const ContactPoint& point : enter->contacts()) {
        EXPECT_NEAR(point.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(std::abs(point.point.x), 0.5f, 0.05f);
        // From the body (b) towards the floor (a).
        EXPECT_TRUE(near(point.normal, Vec3::down(), 1e-4f));
    }
    // Floor minus box: the box came down at about sqrt(2 g h) = 9.9 m/s.
    EXPECT_NEAR(enter->relative_velocity.y, 9.9f, 0.3f);

    scene.run(1.0f);
    // A box at rest reports nothing: collisions have an enter and an exit but, unlike triggers, no
    // stay.
    for (const ContactEvent& e : scene.world.contact_events()) ADD_FAILURE() << kind_name(e.kind);
    scene.world.set_body_pose(body, at({0, 5, 0}), Velocity::clear);
    scene.world.step();
    ASSERT_EQ(scene.world.contact_events().size(), 1u);
    EXPECT_EQ(scene.world.contact_events()[0].kind, ContactKind::collision_exit);
    EXPECT_EQ(scene.world.contact_events()[0].user_b, 40u);
}

TEST(PhysicsContacts, RemovedAndDisabledCollidersExitTheirPairs) {
    FloorWorld scene;
    const ColliderId zone = scene.world.add_collider(trigger_box({4, 4, 4}, 50), at({0, 2, 0}));
    const BodyId body = scene.drop(box({1, 1, 1}, 0, 60), {0, 0.5f, 0});
    scene.world.step();
    EventLog log;
    log.record(0, scene.world.contact_events());
    // Disabling shows in the events of the next step: trigger_exit comes though the box has not
    // left the zone, and enabling brings a new trigger_enter.
    scene.world.set_collider_enabled(zone, false);
    scene.world.step();
    log.record(1, scene.world.contact_events());
    scene.world.set_collider_enabled(zone, true);
    scene.world.step();
    log.record(2, scene.world.contact_events());
    // The pairs of a removed body still get their exits, in the next step and with its user number
    // intact.
    scene.world.remove_body(body);
    scene.world.step();
    log.record(3, scene.world.contact_events());
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"collision_enter 1000-60", "trigger_enter 50-60", "trigger_exit 50-60",
                                        "trigger_enter 50-60", "collision_exit 1000-60", "trigger_exit 50-60"}));
}

TEST(PhysicsContacts, LayersThatDoNotCollideLetBodiesFallThrough) {
    PhysicsLayers layers;
    const int ghosts = layers.add("Ghosts");
    layers.set_collides(0, ghosts, false);
    FloorWorld scene(layers);
    BodySettings ghost;
    ghost.layer = ghosts;
    const BodyId body = scene.drop(box({1, 1, 1}, ghosts), {0, 2, 0}, ghost);
    const BodyId solid = scene.drop(box({1, 1, 1}), {3, 2, 0});
    scene.run(2.0f);
    // Two seconds of free fall from y = 2 lead to about 2 - 19.6 = -17.6, far below the floor; the
    // default-layer body beside it shows that the floor still holds others.
    EXPECT_LT(scene.world.body_pose(body).position.y, -5.0f);
    EXPECT_NEAR(scene.world.body_pose(solid).position.y, 0.5f, 0.02f);
}

TEST(PhysicsContacts, TriggersRidingOnABodyFollowIt) {
    FloorWorld scene;
    scene.world.add_collider(box({1, 4, 4}, 0, 70), at({10, 2, 0}));
    BodySettings kinematic;
    kinematic.is_kinematic = true;
    const BodyId body = scene.world.add_body(kinematic, at({0, 2, 0}));
    scene.world.add_collider(trigger_box({1, 1, 1}, 80), {}, body);
    EventLog log;
    for (int i = 1; i <= 100; ++i) {
        // The static box spans x = 9.5 to 10.5 and the trigger is 1 wide, so they overlap while
        // the body is between 9 and 11, about ten steps of 0.2 on the way to x = 20.
        scene.world.move_kinematic(body, at({i * 0.2f, 2, 0}));
        scene.world.step();
        log.record(i, scene.world.contact_events());
    }
    EXPECT_EQ(log.lines, (std::vector<std::string>{"trigger_enter 70-80", "trigger_exit 70-80"}));
}

}  // namespace
}  // namespace physics_test
