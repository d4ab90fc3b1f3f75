/*
 * Checks what a snapshot of a running game reports: the objects seen from above, a walker's route,
 * the open panels and the stored preferences. The fixture starts a session over the test content
 * with one preference and one input set, and steps it twice before the test body runs. A test then
 * takes a snapshot and compares it with what the scene should show. The last test also presses a
 * button, steps once more and takes a second snapshot to see the change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/live/LiveSession.h"
#include "app/live/SceneSnapshot.h"
#include "tests/TestRuntime.h"

namespace {

struct SceneSnapshotTest : ::testing::Test {
    static RunOptions yard() {
        RunOptions options;
        options.content = testing_support::test_data("live");
        // This 250 comes back in three places in the panel test: the text of the Coins label, the
        // snapshot's coins and the stored preference.
        options.set_ints = {{"HightScore", 250}};
        // Due at time 0, so the walker has its destination by the time the constructor's two steps
        // are done; the route test relies on that.
        options.inputs = {{.time = 0.0, .kind = engine::InputKind::call, .text = "/Walker#NavMeshAgent.go_to=/Goal"}};
        return options;
    }

    SceneSnapshotTest() {
        session.step();
        session.step();
    }

    const ObjectView* object(const SceneSnapshot& snapshot, const std::string& path) {
        // The result points into the snapshot passed in, so it is good only as long as that
        // snapshot lives and its objects are not changed. Callers therefore keep the snapshot in a
        // named variable. A path that is not there gives null.
        for (const ObjectView& view : snapshot.objects)
            if (view.path == path) return &view;
        return nullptr;
    }

    LiveSession session{yard()};
};

TEST_F(SceneSnapshotTest, TheMapShowsFootprintsOfShapesAndTheActorsButNotTheLogicHoldersOrTheUi) {
    const SceneSnapshot snapshot = session.snapshot();
    std::vector<std::string> paths;
    for (const ObjectView& view : snapshot.objects) paths.push_back(view.path);
    // Vectors compare element by element, so the order of the objects is checked as well as which
    // ones are there.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"/Block", "/Floor", "/Wall", "/Walker", "/Goal", "/Player", "/Player/Eyes"}));
    EXPECT_TRUE(object(snapshot, "/Player/Eyes")->camera);
    EXPECT_FALSE(object(snapshot, "/Player")->camera);

    const ObjectView& block = *object(snapshot, "/Block");
    // Fatal on purpose: calling front() on an empty list would be undefined.
    ASSERT_EQ(block.shapes.size(), 1u);
    const ShapeView& footprint = block.shapes.front();
    EXPECT_TRUE(footprint.is_static);
    ASSERT_EQ(footprint.corners.size(), 4u);
    // Four wide and two deep, turned a quarter: two wide and four deep.
    const auto [least_x, most_x] = std::minmax_element(footprint.corners.begin(), footprint.corners.end(),
                                                       [](auto& a, auto& b) { return a.x < b.x; });
    const auto [least_z, most_z] = std::minmax_element(footprint.corners.begin(), footprint.corners.end(),
                                                       [](auto& a, auto& b) { return a.z < b.z; });
    // The block is centred on x 10 and z 0. Turned, it reaches 1 to each side in x, 9 to 11, and 2
    // in z, -2 to 2; unturned it would span 8 to 12 and -1 to 1.
    EXPECT_NEAR(least_x->x, 9.0f, 1e-4f);
    EXPECT_NEAR(most_x->x, 11.0f, 1e-4f);
    EXPECT_NEAR(least_z->z, -2.0f, 1e-4f);
    EXPECT_NEAR(most_z->z, 2.0f, 1e-4f);

    const ObjectView& player = *object(snapshot, "/Player");
    EXPECT_EQ(player.tag, "Player");
    ASSERT_EQ(player.shapes.size(), 1u);
    EXPECT_FALSE(player.shapes.front().is_static);
    EXPECT_FLOAT_EQ(player.shapes.front().radius, 0.5f);
    EXPECT_EQ(player.components, (std::vector<std::string>{"FpsPlayer", "RigidBody", "SphereCollider"}));
    EXPECT_EQ(snapshot.hit_points, 80.0f);
    EXPECT_EQ(snapshot.player_speed, 0.0f);
}

TEST_F(SceneSnapshotTest, AnAgentsWalkRoundTheWallAndTheMeshsBorderAreOnTheMap) {
    const SceneSnapshot snapshot = session.snapshot();
    const ObjectView& walker = *object(snapshot, "/Walker");
    // The destination may be absent and the route empty, so both are asserted before they are
    // read.
    ASSERT_TRUE(walker.destination);
    EXPECT_NEAR(walker.destination->z, -15.0f, 0.3f);
    ASSERT_FALSE(walker.route.empty());
    EXPECT_NEAR(walker.route.back().z, -15.0f, 0.3f);
    // The wall is open at its +X end only.
    EXPECT_TRUE(std::any_of(walker.route.begin(), walker.route.end(), [](const auto& corner) { return corner.x > 6; }));

    ASSERT_FALSE(snapshot.navigation_outline.empty());
    // The outline is a list of segments. Both ends are checked, so a segment with one end outside
    // x -10 to 10 or z -30 to -10 fails.
    for (const auto& [from, to] : snapshot.navigation_outline)
        for (const engine::Vec3& corner : {from, to}) {
            EXPECT_LE(std::abs(corner.x), 10.0f);
            EXPECT_GE(corner.z, -30.0f);
            EXPECT_LE(corner.z, -10.0f);
        }
}

TEST_F(SceneSnapshotTest, PanelsAreTheVisibleScreensWithTheirTextsPicturesAndButtons) {
    SceneSnapshot snapshot = session.snapshot();
    // The actor's label is a screen of its own; it keeps the actor on the map.
    ASSERT_EQ(snapshot.panels.size(), 3u);
    EXPECT_EQ(snapshot.panels[0].path, "/Player");
    ASSERT_EQ(snapshot.panels[0].texts.size(), 1u);
    EXPECT_EQ(snapshot.panels[0].texts[0].text, "Player One");
    EXPECT_EQ(snapshot.panels[0].texts[0].label, "Nameplate: Player One");
    const PanelView& hud = snapshot.panels[1];
    EXPECT_EQ(hud.path, "/Canvas/Hud");
    ASSERT_EQ(hud.texts.size(), 1u);
    EXPECT_EQ(hud.texts[0].path, "/Canvas/Hud/Coins");
    EXPECT_EQ(hud.texts[0].text, "250");
    EXPECT_EQ(hud.texts[0].label, "Coins: 250");
    EXPECT_EQ(hud.images, (std::vector<std::string>{"/Canvas/Hud/Health: HealthBar"}));
    ASSERT_EQ(hud.gauges.size(), 1u);
    EXPECT_EQ(hud.gauges[0].path, "/Canvas/Hud/Energy");
    // A gauge's text carries its range beside its value, and the label puts the element's name in
    // front.
    EXPECT_EQ(hud.gauges[0].text, "0.75 of 0 to 1");
    EXPECT_EQ(hud.gauges[0].label, "Energy: 0.75 of 0 to 1");
    EXPECT_EQ(snapshot.panels[2].path, "/Canvas/Pause");
    // The button's label is on the button, and only there.
    EXPECT_TRUE(snapshot.panels[2].texts.empty()) << snapshot.panels[2].texts.front().path;
    const auto buttons = snapshot.buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->label, "Resume");
    EXPECT_EQ(buttons[1]->label, "Quit");  // no text of its own: its name
    EXPECT_EQ(snapshot.coins, 250);

    // The path is read from the first snapshot before that is replaced below. After a step the
    // pause panel is gone, which leaves two of the three panels and no button.
    session.press(buttons[0]->path);
    session.step();
    snapshot = session.snapshot();
    ASSERT_EQ(snapshot.panels.size(), 2u);
    EXPECT_TRUE(snapshot.buttons().empty());
    const auto stored = std::find_if(snapshot.prefs.begin(), snapshot.prefs.end(),
                                     [](const PrefView& pref) { return pref.key == "HightScore"; });
    ASSERT_NE(stored, snapshot.prefs.end());
    // The value is text even for an integer; is_int keeps the type apart from it.
    EXPECT_EQ(stored->value, "250");
    EXPECT_TRUE(stored->is_int);
}

}  // namespace
