// Pairs found wherever and however things are filed in the broadphase's
// grid: across cells and the origin, on colliders too large to file cell by
// cell, after a leap far away, and at speed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Tags that pick the one pair of interest out of the contact events; the values only have to
// differ.
constexpr std::uint64_t body_user = 7;
constexpr std::uint64_t ground_user = 9;

struct Meeting {
    const char* name;
    Vec3 ground_size;
    Vec3 ground_at;
    Vec3 body_at;
    Vec3 velocity;
    // Taken this far away after it lands, and back after a while.
    float leap = 0.0f;
    std::vector<std::string> expected;
};

// gtest prints a failing parameter through this, giving its name in place of raw bytes.
std::ostream& operator<<(std::ostream& out, const Meeting& meeting) { return out << meeting.name; }

class BroadphaseMeeting : public testing::TestWithParam<Meeting> {};

// Drops a unit box on a ground box and records enter and exit for that pair over 400 steps. A box
// that rests or slides gives a single enter; a pair lost and found again by the broadphase would
// show as an extra exit and enter.
TEST_P(BroadphaseMeeting, BodyMeetsTheGroundAsOftenAsItLandsOnIt) {
    const Meeting& meeting = GetParam();
    PhysicsWorld world;
    world.add_collider(box(meeting.ground_size, 0, ground_user), at(meeting.ground_at));
    const BodyId body = world.add_body({}, at(meeting.body_at));
    world.add_collider(box({1, 1, 1}, 0, body_user), {}, body);
    world.set_velocity(body, meeting.velocity);

    std::vector<std::string> seen;
    Pose landed;
    for (int step = 0; step < 400; ++step) {
        // By step 150 the box has landed. It spends 50 steps 1000 away along x and z, over no
        // ground, and then returns to the very pose it left. Clearing the velocity drops the speed
        // it gained by falling meanwhile.
        if (meeting.leap != 0.0f && step == 150) {
            landed = world.body_pose(body);
            world.set_body_pose(body, at(landed.position + Vec3{meeting.leap, 0, meeting.leap}), Velocity::clear);
        }
        if (meeting.leap != 0.0f && step == 200) world.set_body_pose(body, landed, Velocity::clear);
        world.step();
        for (const ContactEvent& e : world.contact_events()) {
            // Expects the ground as the first of the pair and the box as the second; a pair
            // reported the other way round would be skipped and leave seen empty.
            if (e.user_a != ground_user || e.user_b != body_user) continue;
            if (e.kind == ContactKind::collision_enter) seen.push_back("enter");
            if (e.kind == ContactKind::collision_exit) seen.push_back("exit");
        }
    }
    EXPECT_EQ(seen, meeting.expected);
    // Only the height is checked, since the sliding case ends elsewhere along x. Ground 1 thick at
    // y = -0.5 has its top at 0, so the unit box rests with its centre at 0.5.
    const float top = meeting.ground_at.y + meeting.ground_size.y * 0.5f;
    EXPECT_NEAR(world.body_pose(body).position.y, top + 0.5f, 0.05f);
}

// The positions decide how things are filed: ground 2 wide at x = 3 lies between 2 and 4, while
// the same block at 0 spans -1 to 1 and so has parts on both sides of the origin.
INSTANTIATE_TEST_SUITE_P(
    Filings, BroadphaseMeeting,
    testing::Values(
        Meeting{"small_block_in_one_cell", {2, 1, 2}, {3, -0.5f, 3}, {3, 2, 3}, {0, 0, 0}, 0.0f, {"enter"}},
        Meeting{"block_across_the_origin", {2, 1, 2}, {0, -0.5f, 0}, {0.4f, 2, -0.4f}, {0, 0, 0}, 0.0f, {"enter"}},
        Meeting{"ground_too_large_to_file_by_cells", {900, 1, 900}, {0, -0.5f, 0}, {-300, 2, 250}, {0, 0, 0}, 0.0f,
                {"enter"}},
        Meeting{"far_from_the_origin", {4, 1, 4}, {-20000, -0.5f, 35000}, {-20000, 2, 35000}, {0, 0, 0}, 0.0f,
                {"enter"}},
        Meeting{"sliding_over_many_cells", {400, 1, 4}, {0, -0.5f, 0}, {-150, 0.6f, 0}, {40, 0, 0}, 0.0f, {"enter"}},
        Meeting{"taken_far_away_and_back", {2, 1, 2}, {3, -0.5f, 3}, {3, 2, 3}, {0, 0, 0}, 1000.0f,
                {"enter", "exit", "enter"}}),
    [](const testing::TestParamInfo<Meeting>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
