/*
 * Builds navigation meshes from boxes and checks path queries, walking agents, refused input and
 * repeatability. Several tests share the Walled fixture, a floor split by a wall with one gap, so
 * a right answer has to go round. A destination set on an agent is turned into a path by a later
 * update, and further updates move the agent, so the tests set a goal, step time forward and then
 * read the agent's state.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "engine/navigation/NavigationWorld.h"

namespace {

using namespace engine;

testing::AssertionResult near(const Vec3& actual, const Vec3& expected, float eps) {
    if (is_near(actual, expected, eps)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not within " << eps << " of " << expected;
}

// A 30 x 30 floor with a wall across the middle, open only at its +X end,
// and a raised block no agent can climb onto.
NavMeshGeometry walled_floor() {
    // Boxes are given by centre and size. The floor's top lies at y = 0; the wall runs from x = -3
    // - 12 = -15 to -3 + 12 = 9, leaving the gap from 9 to 15; the block's top is at y = 3.
    NavMeshGeometry level;
    level.add_box({0, -0.5f, 0}, {30, 1, 30}, Quat::identity(), NavArea::walkable);
    level.add_box({-3, 1, 0}, {24, 2, 1}, Quat::identity(), NavArea::obstacle);
    level.add_box({-10, 1.5f, 10}, {4, 3, 4}, Quat::identity(), NavArea::walkable);
    return level;
}

struct Walled : testing::Test {
    Walled() { navigation.build_mesh("scenes/Walled.yaml", walled_floor()); }

    void run(float seconds) {
        // Whole steps, with a fraction cut off: 0.5 seconds gives 30 updates.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) navigation.update(1.0f / 60.0f);
    }

    NavigationWorld navigation;
};

TEST_F(Walled, APathQueryGivesTheCornersRoundTheWall) {
    const NavMesh& mesh = *navigation.mesh();
    std::array<Vec3, 16> corners{};
    // Straight across open floor: where it starts and where it ends.
    ASSERT_EQ(mesh.find_path({-5, 0, 5}, {5, 0, 12}, corners), 2);
    EXPECT_TRUE(near(corners[0], {-5, 0, 5}, 0.2f));
    EXPECT_TRUE(near(corners[1], {5, 0, 12}, 0.2f));

    // Through the wall: round its open end at x = 9, never across it.
    const int count = mesh.find_path({-5, 0, -5}, {-5, 0, 5}, corners);
    ASSERT_GE(count, 3);
    EXPECT_TRUE(near(corners[static_cast<std::size_t>(count - 1)], {-5, 0, 5}, 0.2f));
    // The first and last corners are left out; those between must clear the wall's end at x = 9.
    for (int i = 1; i + 1 < count; ++i) EXPECT_GT(corners[static_cast<std::size_t>(i)].x, 9.0f) << i;
    // A list too short for every corner holds the first ones.
    std::array<Vec3, 2> two{};
    // The result is the number of corners written, not how many the whole path has.
    EXPECT_EQ(mesh.find_path({-5, 0, -5}, {-5, 0, 5}, two), 2);
    EXPECT_TRUE(near(two[1], corners[1], 1e-4f));

    // Onto the block no one can climb: as near as the floor allows, beside it.
    const int partial = mesh.find_path({0, 0, 5}, {-10, 3, 10}, corners);
    ASSERT_GE(partial, 2);
    // The block reaches 2 units out from its centre along each axis, so a last corner further off
    // than that is not at the goal but out on the floor.
    EXPECT_GT(distance(corners[static_cast<std::size_t>(partial - 1)], {-10, 0, 10}), 2.0f);

    // Far off the mesh, or into a list with no room: nothing.
    EXPECT_EQ(mesh.find_path({0, 0, 0}, {100, 0, 100}, corners), 0);
    EXPECT_EQ(mesh.find_path({-5, 0, 5}, {5, 0, 12}, std::span<Vec3>()), 0);
}

TEST_F(Walled, AnAgentWalksAroundTheWallToItsDestination) {
    const NavAgentId agent = navigation.add_agent({}, {-5, 0, -5});
    EXPECT_TRUE(navigation.agent_state(agent).on_mesh);
    ASSERT_TRUE(navigation.set_destination(agent, {-5, 0, 5}));
    // Setting a destination leaves the path pending; the next update finds it, which is why the
    // distance is read after that.
    EXPECT_EQ(navigation.agent_state(agent).path, PathStatus::pending);
    navigation.update(1.0f / 60.0f);
    ASSERT_EQ(navigation.agent_state(agent).path, PathStatus::complete);
    // Round the wall's open end at x = 9: about 2 * sqrt(14^2 + 5^2), far more than the 10 straight across.
    EXPECT_GT(navigation.remaining_distance(agent), 28.0f);
    EXPECT_LT(navigation.remaining_distance(agent), 34.0f);

    float widest_x = -100.0f;
    bool crossed_the_wall = false;
    for (int i = 0; i < 60 * 20; ++i) {
        navigation.update(1.0f / 60.0f);
        const Vec3 p = navigation.agent_state(agent).position;
        widest_x = std::max(widest_x, p.x);
        // The wall covers z from -0.5 to 0.5 up to x = 9. Half a unit less in x keeps an agent
        // cutting close round the end from counting as a crossing.
        if (std::abs(p.z) < 0.5f && p.x < 8.5f) crossed_the_wall = true;
    }
    const NavAgentState& state = navigation.agent_state(agent);
    EXPECT_FALSE(crossed_the_wall);
    EXPECT_GT(widest_x, 9.0f);
    EXPECT_TRUE(near(state.position, {-5, 0, 5}, 0.3f));
    EXPECT_LT(navigation.remaining_distance(agent), 0.3f);
    EXPECT_LT(state.velocity.length(), 0.1f);
    EXPECT_LE(navigation.agent_state(agent).velocity.length(), navigation.agent_settings(agent).speed);
}

TEST_F(Walled, AgentsStopAtTheirStoppingDistanceAndFaceWhereTheyWalk) {
    NavAgentSettings settings;
    settings.stopping_distance = 2.0f;
    settings.speed = 5.0f;
    const NavAgentId agent = navigation.add_agent(settings, {10, 0, -10});
    navigation.set_destination(agent, {10, 0, -2});
    navigation.update(1.0f / 60.0f);
    navigation.update(1.0f / 60.0f);
    // Walking towards +Z: facing forward.
    EXPECT_LT(angle(navigation.agent_state(agent).rotation * Vec3::forward(), Vec3::forward()), 1.0f);
    // The walk is 8 - 2 = 6 units, a little over a second at speed 5, so six seconds leave time to
    // settle at z = -2 - 2 = -4.
    run(6.0f);
    const NavAgentState& state = navigation.agent_state(agent);
    EXPECT_NEAR(state.position.z, -4.0f, 0.1f);
    // Stopping short does not drop the path: it stays, with the 2 units still to go.
    EXPECT_TRUE(state.has_path());
    EXPECT_NEAR(navigation.remaining_distance(agent), 2.0f, 0.1f);
    EXPECT_LT(state.velocity.length(), 0.01f);

    // Now turn towards +X: the agent faces right, turning at its angular speed.
    settings.stopping_distance = 0.0f;
    navigation.set_agent_settings(agent, settings);
    navigation.set_destination(agent, {14, 0, -4});
    // One step of a quarter second turns 30 degrees, or 120 a second, out of the 90 needed to face
    // +X.
    navigation.update(0.25f);
    const float turned = angle(navigation.agent_state(agent).rotation * Vec3::forward(), Vec3::forward());
    EXPECT_NEAR(turned, 30.0f, 1.0f);
    run(2.0f);
    EXPECT_LT(angle(navigation.agent_state(agent).rotation * Vec3::forward(), Vec3::right()), 10.0f);
}

TEST_F(Walled, DestinationsOffTheMeshOrOutOfReachSaySo) {
    const NavAgentId agent = navigation.add_agent({}, {5, 0, -5});
    EXPECT_FALSE(navigation.set_destination(agent, {100, 0, 100}));
    EXPECT_EQ(navigation.agent_state(agent).path, PathStatus::invalid);
    EXPECT_FALSE(navigation.agent_state(agent).has_path());
    EXPECT_TRUE(std::isinf(navigation.remaining_distance(agent)));
    // The top of the raised block has ground of its own but no way up.
    ASSERT_TRUE(navigation.set_destination(agent, {-10, 3, 10}));
    run(0.5f);
    EXPECT_EQ(navigation.agent_state(agent).path, PathStatus::partial);
    navigation.reset_path(agent);
    EXPECT_EQ(navigation.agent_state(agent).path, PathStatus::none);

    const NavAgentId stray = navigation.add_agent({}, {100, 0, 100});
    EXPECT_FALSE(navigation.agent_state(stray).on_mesh);
    EXPECT_TRUE(navigation.warp(stray, {3, 0, 3}));
    EXPECT_TRUE(near(navigation.agent_state(stray).position, {3, 0, 3}, 0.15f));
    navigation.remove_agent(stray);
    EXPECT_THROW(navigation.agent_state(stray), std::out_of_range);
}

TEST_F(Walled, AgentsSteerRoundEachOther) {
    const NavAgentId east = navigation.add_agent({}, {0, 0, -8});
    const NavAgentId west = navigation.add_agent({}, {8, 0, -8});
    // The two swap places along one line, so agents ignoring each other would meet in the middle
    // and closest would fall near 0.
    navigation.set_destination(east, {8, 0, -8});
    navigation.set_destination(west, {0, 0, -8});
    float closest = 100.0f;
    for (int i = 0; i < 60 * 6; ++i) {
        navigation.update(1.0f / 60.0f);
        closest =
            std::min(closest, distance(navigation.agent_state(east).position, navigation.agent_state(west).position));
    }
    EXPECT_GT(closest, 0.8f);
    EXPECT_TRUE(near(navigation.agent_state(east).position, {8, 0, -8}, 0.3f));
    EXPECT_TRUE(near(navigation.agent_state(west).position, {0, 0, -8}, 0.3f));
}

TEST(Navigation, MeshesAreBuiltOncePerKeyAndAgentsMoveOntoTheNewOne) {
    NavigationWorld navigation;
    EXPECT_FALSE(navigation.use_mesh("scenes/Walled.yaml"));
    const NavAgentId agent = navigation.add_agent({}, {2, 0, 2});
    EXPECT_FALSE(navigation.agent_state(agent).on_mesh);
    navigation.build_mesh("scenes/Walled.yaml", walled_floor());
    // The agent added before the mesh existed is placed by build_mesh itself, without an update.
    EXPECT_TRUE(navigation.agent_state(agent).on_mesh);
    NavMeshGeometry small;
    small.add_box({0, -0.5f, 0}, {6, 1, 6}, Quat::identity(), NavArea::walkable);
    navigation.build_mesh("scenes/Small.yaml", small);
    EXPECT_TRUE(navigation.use_mesh("scenes/Walled.yaml"));
    EXPECT_EQ(navigation.builds(), 2);
    EXPECT_GT(navigation.mesh()->polygon_count(), 0);
    // Both points lie outside the small floor, which ends at 3, so finding them shows that the
    // walled mesh is in use again.
    EXPECT_TRUE(navigation.mesh()->nearest_point({-10, 3.2f, 10}));
    EXPECT_TRUE(near(*navigation.mesh()->nearest_point({5, 0.5f, 5}), {5, 0, 5}, 0.15f));
}

TEST(Navigation, BadGeometryAndSettingsAreRefused) {
    NavMeshGeometry wall_only;
    wall_only.add_box({0, 1, 0}, {4, 2, 1}, Quat::identity(), NavArea::obstacle);
    EXPECT_THROW(NavMesh::build(wall_only), std::runtime_error);
    EXPECT_THROW(NavMesh::build({}), std::runtime_error);
    NavMeshGeometry broken = walled_floor();
    broken.areas.pop_back();
    EXPECT_THROW(NavMesh::build(broken), std::invalid_argument);
    NavMeshSettings flat;
    flat.cell_size = 0.0f;
    EXPECT_THROW(NavMesh::build(walled_floor(), flat), std::invalid_argument);
    // Room for one agent of radius up to 2. The refused wide agent takes no place, so the next add
    // succeeds and the one after it is over the limit.
    NavigationWorld navigation(NavigationSettings{1, 2.0f});
    NavAgentSettings wide;
    wide.radius = 3.0f;
    EXPECT_THROW(navigation.add_agent(wide, {}), std::invalid_argument);
    navigation.add_agent({}, {});
    EXPECT_THROW(navigation.add_agent({}, {}), std::length_error);
}

std::vector<float> crowd_run() {
    NavigationWorld navigation;
    navigation.build_mesh("scenes/Walled.yaml", walled_floor());
    std::vector<NavAgentId> agents;
    for (int i = 0; i < 12; ++i) {
        const float x = static_cast<float>(i % 4) * 2.0f - 3.0f;
        const float z = static_cast<float>(i / 4) * 2.0f - 10.0f;
        agents.push_back(navigation.add_agent({}, {x, 0, z}));
        // x is mirrored and z lands beyond the wall: an agent from (-3, -10) heads for (3, 11).
        // The whole crowd has to make for the same gap, which brings the agents into each other's
        // way.
        navigation.set_destination(agents.back(), {-x, 0, 8.0f - z * 0.3f});
    }
    std::vector<float> positions;
    for (int frame = 0; frame < 600; ++frame) {
        navigation.update(1.0f / 60.0f);
        for (const NavAgentId agent : agents) {
            const Vec3 p = navigation.agent_state(agent).position;
            positions.insert(positions.end(), {p.x, p.y, p.z});
        }
    }
    return positions;
}

TEST(Navigation, TwoIdenticalRunsGiveBitIdenticalPositions) {
    const std::vector<float> first = crowd_run();
    const std::vector<float> second = crowd_run();
    ASSERT_EQ(first.size(), second.size());
    // Compares bits, so even a difference in the last digit or in the sign of a zero counts. The
    // sizes are checked first because memcmp reads the same length from both.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST(Navigation, TheOutlineIsTheBorderOfTheWalkableGroundOnly) {
    // A floor 6 wide round a pillar 1 wide, over several polygons. Recast
    // keeps agents 0.6 off obstacles (their half width in whole cells) and
    // 0.8 off the floor's edge (a cell more): an outer square 4.4 wide and a
    // ring about 2.2 wide round the pillar, its corners cut.
    NavMeshGeometry floor;
    floor.add_box({0, -0.5f, 0}, {6, 1, 6}, Quat::identity(), NavArea::walkable);
    floor.add_box({0, 1, 0}, {1, 2, 1}, Quat::identity(), NavArea::obstacle);
    const auto mesh = NavMesh::build(floor);
    ASSERT_GT(mesh->polygon_count(), 1);
    float length = 0.0f;
    for (const auto& [from, to] : mesh->outline()) {
        for (const Vec3& corner : {from, to}) {
            // Distance from the centre along the farther axis: 3 - 0.8 = 2.2 on the outer square,
            // 0.5 + 0.6 = 1.1 on the ring, with more leeway there for its cut corners.
            const float out = std::max(std::abs(corner.x), std::abs(corner.z));
            EXPECT_TRUE(std::abs(out - 2.2f) < 0.05f || std::abs(out - 1.1f) < 0.15f) << corner;
        }
        length += (to - from).length();
    }
    // Edges between neighbouring polygons could also join valid corners; they would show up here
    // as length beyond 17.6 + 8.7 = 26.3.
    EXPECT_NEAR(length, 4 * 4.4f + 8.7f, 0.5f);
}

}  // namespace
