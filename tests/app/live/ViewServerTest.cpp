#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "app/live/LiveSession.h"
#include "app/live/ViewServer.h"
#include "app/live/WebAssets.h"
#include "engine/platform/DeviceClock.h"
#include "tests/TestRuntime.h"

namespace {

using nlohmann::json;

RunOptions menu() {
    RunOptions options;
    options.content = testing_support::game_content();
    options.clock = engine::DeviceClock::ticks_of(2026, 1, 1, 12, 0, 0);
    options.scene = "MainMenu";
    return options;
}

// A server on a free port, serving on a thread of its own as `outrider view` does.
struct ViewServerTest : ::testing::Test {
    explicit ViewServerTest(const RunOptions& options = menu())
        : server(options, std::make_unique<LiveSession>(options), 0) {
        EXPECT_EQ(server.bind(), std::nullopt);
        std::smatch parts;
        const std::string address = server.address();
        EXPECT_TRUE(std::regex_match(address, parts, std::regex(R"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32}))")))
            << address;
        port = std::stoi(parts[1]);
        token = parts[2];
        serving = std::thread([this] { server.run([] { return false; }); });
    }
    ~ViewServerTest() override {
        server.quit();
        if (serving.joinable()) serving.join();
    }

    httplib::Headers with_token(httplib::Headers headers = {}) const {
        headers.emplace("X-Outrider-Token", token);
        return headers;
    }
    int command(const json& body, httplib::Headers headers) {
        const auto answer = client().Post("/command", headers, body.dump(), "application/json");
        return answer ? answer->status : -1;
    }
    json state() {
        const auto answer = client().Get("/state", with_token());
        EXPECT_TRUE(answer && answer->status == 200);
        return json::parse(answer->body);
    }
    httplib::Client client() const { return httplib::Client("127.0.0.1", port); }

    ViewServer server;
    int port = 0;
    std::string token;
    std::thread serving;
};

TEST_F(ViewServerTest, OnlyTheFixedPageIsServedAndOnlyWithTheToken) {
    struct Case {
        std::string path;
        httplib::Headers headers;
        int status;
    };
    const std::string query = "?token=" + token;
    const std::vector<Case> cases = {
        {"/" + query, {}, 200},
        {"/view.js" + query, {}, 200},
        {"/view.css", with_token(), 200},
        {"/camera.js" + query, {}, 200},
        // The 3D library is in the page when the build could get it.
        {"/three.js" + query, {}, find_web_asset("three.js") != nullptr ? 200 : 404},
        {"/", {}, 403},
        {"/view.js?token=" + std::string(32, '0'), {}, 403},
        {"/state" + query, {{"Host", "attacker.example:" + std::to_string(port)}}, 403},
        {"/state" + query, {{"Origin", "http://attacker.example"}}, 403},
        {"/index.html" + query, {}, 404},
        {"/../../../../etc/passwd" + query, {}, 404},
        {"/app/live/web/view.js" + query, {}, 404},
    };
    for (const Case& c : cases) {
        const auto answer = client().Get(c.path, c.headers);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, c.status) << c.path;
    }
    const auto page = client().Get("/" + query);
    EXPECT_EQ(page->body.find("%TOKEN%"), std::string::npos);
    EXPECT_NE(page->body.find("data-token=\"" + token + "\""), std::string::npos);
}

TEST_F(ViewServerTest, ThePagesCommandsDriveTheGameAndOthersAreRefused) {
    EXPECT_EQ(command({{"do", "pause"}, {"value", true}}, {{"Origin", "http://attacker.example"}}), 403);
    EXPECT_EQ(command({{"do", "pause"}, {"value", true}}, {}), 403);
    EXPECT_FALSE(state()["paused"]);

    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(command({{"do", "pause"}, {"value", true}}, with_token({{"Origin", origin}})), 200);
    EXPECT_TRUE(state()["paused"]);
    const std::int64_t frame = state()["frame"];
    for (const json& bad : {json{{"do", "fly"}}, json{{"do", "pause"}}, json{{"do", "press"}, {"path", "Canvas"}},
                            json{{"do", "axis"}, {"name", "Sideways"}, {"value", 1}}, json::array(), json("step")})
        EXPECT_EQ(command(bad, with_token()), 400) << bad;
    const auto garbage = client().Post("/command", with_token(), "{not json", "application/json");
    EXPECT_EQ(garbage->status, 400);

    EXPECT_EQ(command({{"do", "press"}, {"path", "/Canvas/Armory"}}, with_token()), 200);
    for (int step = 0; step < 30; ++step) EXPECT_EQ(command({{"do", "step"}}, with_token()), 200);
    const json after = state();
    EXPECT_EQ(after["frame"], frame + 30);
    EXPECT_EQ(after["scene"], "Inventory");
}

TEST_F(ViewServerTest, TheEventStreamStartsWithTheSceneAndTheTraceSoFarThenEveryPieceOfTheWorld) {
    std::string received;
    client().Get("/events?token=" + token, [&](const char* data, std::size_t size) {
        received.append(data, size);
        const auto first = received.find("\n\n");
        return first == std::string::npos || received.find("\n\n", first + 2) == std::string::npos;  // two messages
    });
    const std::string pieces = received.substr(received.find("\n\n") + 2);
    ASSERT_EQ(pieces.rfind("event: pieces\ndata: ", 0), 0u) << pieces.substr(0, 200);
    const json world = json::parse(pieces.substr(pieces.find('{'), pieces.find("\n\n") - pieces.find('{')));
    EXPECT_TRUE(world["whole"].get<bool>());
    EXPECT_EQ(world["looks"].size(), world["poses"].size()) << "each piece has its look and its pose";
    ASSERT_EQ(received.rfind("event: update\ndata: ", 0), 0u) << received.substr(0, 200);
    const json update = json::parse(received.substr(received.find('{'), received.find("\n\n") - received.find('{')));
    EXPECT_EQ(update["state"]["scene"].is_string(), true);
    ASSERT_FALSE(update["trace"].empty());
    EXPECT_EQ(update["trace"][0]["n"], 1);
    EXPECT_EQ(update["trace"][0]["event"], "scene.load");
}

TEST_F(ViewServerTest, RecordWritesANewFileAndNeverThroughALinkInItsPlace) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("outrider-view-record-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path working = fs::current_path();
    fs::current_path(folder);
    fs::create_symlink(folder / "elsewhere.rec", folder / "outrider-view-1.rec");  // to nowhere
    std::ofstream(folder / "outrider-view-2.rec") << "an earlier recording\n";
    EXPECT_EQ(command({{"do", "record"}}, with_token()), 200);
    EXPECT_EQ(state()["recording"], (folder / "outrider-view-3.rec").string());
    EXPECT_EQ(command({{"do", "record"}}, with_token()), 200);  // stops it
    fs::current_path(working);
    EXPECT_FALSE(fs::exists(folder / "elsewhere.rec"));
    std::ifstream earlier(folder / "outrider-view-2.rec");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier recording\n");
    EXPECT_GT(fs::file_size(folder / "outrider-view-3.rec"), 0u);
    fs::remove_all(folder);
}

// The menu over a store whose save fails: a directory is in the way.
struct ViewServerOverAnUnsavedStoreTest : ViewServerTest {
    static RunOptions unsaved() {
        RunOptions options = menu();
        options.prefs = folder() / "prefs.yaml";
        options.set_ints = {{"A", 1}};
        std::filesystem::create_directories(folder() / "prefs.yaml.tmp");
        return options;
    }
    static std::filesystem::path folder() {
        return std::filesystem::temp_directory_path() / ("outrider-view-unsaved-" + std::to_string(::getpid()));
    }
    ViewServerOverAnUnsavedStoreTest() : ViewServerTest(unsaved()) {}
    ~ViewServerOverAnUnsavedStoreTest() override { std::filesystem::remove_all(folder()); }
};

TEST_F(ViewServerOverAnUnsavedStoreTest, ASaveThatFailsBeforeARecordingFailsTheGameAtQuit) {
    EXPECT_EQ(command({{"do", "record"}}, with_token()), 400);
    EXPECT_TRUE(state()["over"]);
    EXPECT_EQ(command({{"do", "quit"}}, with_token()), 200);
    serving.join();
    const auto problem = server.session().quit();
    ASSERT_NE(problem, std::nullopt);
    EXPECT_NE(problem->find("cannot save the preferences"), std::string::npos) << *problem;
}

}  // namespace
