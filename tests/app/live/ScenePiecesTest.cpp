/*
 * Runs real scenes and checks what take_pieces reports of them: the looks of cars, lights, cameras
 * and coins, as JSON. The fixture plays the night highway for one second, and its helpers pick
 * looks by object path and by kind. Each call takes the pieces afresh, so a change made to the
 * scene in a test shows in the next call. The last test builds its own session with another car
 * and follows one lamp over time.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/live/LiveSession.h"
#include "app/live/ScenePieces.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "tests/TestRuntime.h"

namespace {

using nlohmann::json;

// The night highway a second in, on the autopilot.
struct NightHighway : ::testing::Test {
    // Static, so the police car test can start from the same options without being part of the
    // fixture.
    static RunOptions options() {
        RunOptions made;
        made.content = testing_support::game_content();
        made.scene = "Town_Highway_Night";
        made.autopilot = true;
        return made;
    }

    // The session member is already built when this body runs, although it is declared at the end.
    // Stepping frame_rate() times plays one second whatever the rate is.
    NightHighway() {
        for (int frame = 0; frame < session.frame_rate(); ++frame) session.step();
    }

    // The looks of the pieces of the objects at `path`, or under it with `under`.
    std::vector<json> looks(const std::string& path, bool under = false) {
        std::vector<json> found;
        for (const PieceView& piece : take_pieces(session.runtime())) {
            json look = json::parse(piece.look);
            const std::string at = look["path"];
            // The added slash keeps siblings out: under "/UI" this takes "/UI/Button" but not
            // "/UIExtra".
            if (at == path || (under && at.rfind(path + "/", 0) == 0)) found.push_back(std::move(look));
        }
        return found;
    }

    std::vector<json> of_kind(const std::vector<json>& all, const std::string& kind) {
        std::vector<json> found;
        for (const json& look : all)
            if (look["kind"] == kind) found.push_back(look);
        return found;
    }

    LiveSession session{options()};
};

TEST_F(NightHighway, ThePlayersCarIsItsPaintedBodyOnFourWheelsWithLitHeadLights) {
    const engine::SceneObject* player = session.runtime().find_with_tag("Player");
    ASSERT_NE(player, nullptr);
    const std::string path = player->path();
    const std::vector<json> body = looks(path);
    // Exactly one piece at the car's own path: wheels and lights are expected on child objects,
    // found below with `under`.
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0]["kind"], "box");
    EXPECT_EQ(body[0]["tag"], "Player");
    ASSERT_TRUE(body[0].contains("color"));
    EXPECT_EQ(body[0]["color"], json::parse("[0.2,0.6,0.55]")) << "the Travis paint of assets.yaml";

    const std::vector<json> parts = looks(path, true);
    EXPECT_EQ(of_kind(parts, "wheel").size(), 4u);
    std::vector<json> head_lights;
    for (const json& light : of_kind(parts, "light"))
        if (std::string(light["path"]).ends_with("/Head light")) head_lights.push_back(light);
    ASSERT_EQ(head_lights.size(), 2u);
    for (const json& light : head_lights) {
        EXPECT_EQ(light["type"], "spot");
        EXPECT_GT(light["intensity"].get<double>(), 0.0) << "night mode turns the head lights on";
    }
}

TEST_F(NightHighway, TheMoonIsDirectionalAndTheChaseCameraIsTheMainOne) {
    const std::vector<json> moon = looks("/Moon");
    ASSERT_EQ(moon.size(), 1u);
    EXPECT_EQ(moon[0]["type"], "directional");
    EXPECT_NEAR(moon[0]["intensity"].get<double>(), 0.2, 1e-6);

    const std::vector<json> camera = looks("/Chase/Camera");
    ASSERT_EQ(camera.size(), 1u);
    EXPECT_EQ(camera[0]["kind"], "camera");
    EXPECT_TRUE(camera[0]["main"].get<bool>());
    EXPECT_GT(camera[0]["fov"].get<double>(), 0.0);
    EXPECT_TRUE(looks("/UI", true).empty()) << "the screen is not part of the world";
}

TEST_F(NightHighway, ATriggerIsMarkedAndARendererSwitchedOffHidesItsShape) {
    engine::SceneObject* coin = session.runtime().find_with_tag("Coin");
    ASSERT_NE(coin, nullptr);
    // Several coins can share this path, so the count is taken before one is switched off and
    // compared with the count after.
    const std::size_t coins = looks(coin->path()).size();
    ASSERT_GE(coins, 1u);
    EXPECT_TRUE(looks(coin->path())[0]["trigger"].get<bool>());
    // Only the renderer is switched off; the object itself stays in the scene, yet its shape has
    // to disappear from the pieces.
    coin->get_component<engine::MeshRenderer>()->set_enabled(false);
    EXPECT_EQ(looks(coin->path()).size(), coins - 1) << "pool coins share a path: one fewer is drawn";
}

TEST(PoliceCarAtNight, ItsLightBarFlashesInThePiecesFrameByFrame) {
    RunOptions options = NightHighway::options();
    options.set_ints = {{"CarIndex", 4}};  // the Chief
    LiveSession session(options);
    // An ordered set, so the first element is the dimmest intensity seen and the last the
    // brightest.
    std::set<double> red;
    // Two seconds are sampled frame by frame, because a single frame could not tell a flashing
    // lamp from a steady one.
    for (int frame = 0; frame < 2 * session.frame_rate(); ++frame) {
        session.step();
        for (const PieceView& piece : take_pieces(session.runtime())) {
            const json look = json::parse(piece.look);
            if (look["path"] == "/Chief/LightBar/Red1") red.insert(look["intensity"].get<double>());
        }
    }
    // Has to stop the test here, since begin and rbegin of an empty set must not be dereferenced.
    ASSERT_FALSE(red.empty()) << "no red lamp on the light bar";
    EXPECT_GE(*red.rbegin(), 2.5) << "the red lamp never flashed up";
    EXPECT_LE(*red.begin(), 1.0) << "the red lamp never faded";
}

}  // namespace
