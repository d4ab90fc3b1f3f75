/*
 * Drives a live-view server over real loopback sockets and checks what it serves, refuses and
 * survives. The fixture binds the server to a free port, reads the port and token out of its
 * address, and only then starts the thread that serves; its destructor asks the server to quit
 * before joining that thread. Ordinary requests go through a client library with a read timeout,
 * while malformed or unfinished ones are written byte by byte through a bare socket. Tests that
 * change the working folder change it for the serving thread too, as it belongs to the whole
 * process.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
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

using Clock = std::chrono::steady_clock;

// A bare connection to the server, to send what no client library would:
// half a request, a flood of headers, nothing at all.
class Connection {
public:
    // A failed connect is kept in connected_ rather than reported here, so a test that depends on
    // the connection asks for it.
    explicit Connection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // Zero seconds and 200,000 microseconds: a read gives up after 0.2 s, which lets receive()
        // look at its deadline. Without it a silent server would block the test for good.
        const timeval wait{0, 200'000};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    // The destructor closes the descriptor, so a copy would close it twice. Declaring the copy
    // deleted also rules out moving, which is why the tests below keep lists of pointers.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { ::close(socket_); }

    bool connected() const { return connected_; }
    // False once the server no longer takes bytes.
    bool send(std::string_view bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; the default
        // signal would end the whole test program. A partial write also counts as false.
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // What the server sends within `limit`, and whether it closed the
    // connection (an end or a reset) by then.
    std::pair<std::string, bool> receive(std::chrono::milliseconds limit, std::size_t enough = SIZE_MAX) {
        std::string got;
        const auto until = Clock::now() + limit;
        char buffer[4096];
        // Stops at the limit, at `enough` bytes or when the connection ends. The result may exceed
        // `enough` by part of a buffer, and the wait may exceed the limit by one read timeout.
        while (Clock::now() < until && got.size() < enough) {
            const ssize_t size = ::recv(socket_, buffer, sizeof buffer, 0);
            // Zero is an orderly end, and an error other than a timeout is a broken connection
            // such as a reset. Both count as closed, and what arrived before is still returned.
            if (size == 0 || (size < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return {got, true};
            if (size > 0) got.append(buffer, static_cast<std::size_t>(size));
        }
        return {got, false};
    }

private:
    int socket_;
    bool connected_ = false;
};

RunOptions menu() {
    RunOptions options;
    options.content = testing_support::game_content();
    // A fixed time of day, so that runs do not depend on the machine's clock.
    options.clock = engine::DeviceClock::ticks_of(2026, 1, 1, 12, 0, 0);
    options.scene = "MainMenu";
    return options;
}

// A server on a free port, serving on a thread of its own as `outrider view` does.
struct ViewServerTest : ::testing::Test {
    explicit ViewServerTest(const RunOptions& options = menu())
        : server(options, std::make_unique<LiveSession>(options), 0) {
        // Port 0 lets the system choose, so the real port is known only after the bind; the
        // address is read after it.
        EXPECT_EQ(server.bind(), std::nullopt);
        std::smatch parts;
        // Needs a name of its own: the match results point into this string and are read below.
        const std::string address = server.address();
        EXPECT_TRUE(std::regex_match(address, parts, std::regex(R"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{32}))")))
            << address;
        port = std::stoi(parts[1]);
        token = parts[2];
        // Started last, once the port and token are set, so nothing in the fixture is still being
        // filled in while the server runs.
        serving = std::thread([this] { server.run([] { return false; }); });
    }
    ~ViewServerTest() override {
        server.quit();
        // Some tests join the thread themselves, and joining twice throws. Destroying a thread
        // that is still joinable would end the program, so the check and the join both matter.
        if (serving.joinable()) serving.join();
    }

    httplib::Headers with_token(httplib::Headers headers = {}) const {
        headers.emplace("X-Outrider-Token", token);
        return headers;
    }
    int command(const json& body, httplib::Headers headers) {
        // The headers go out as given, with no token added, so that refusals can be tested. No
        // answer at all becomes -1, which matches no HTTP status and fails the caller's
        // comparison.
        const auto answer = client().Post("/command", headers, body.dump(), "application/json");
        return answer ? answer->status : -1;
    }
    json state() {
        const auto answer = client().Get("/state", with_token());
        EXPECT_TRUE(answer && answer->status == 200);
        return json::parse(answer->body);
    }
    httplib::Client client() const {
        // A new client for each call, so requests share no connection. The two-second limit makes
        // a server that hangs fail the test instead of stalling it.
        httplib::Client made("127.0.0.1", port);
        made.set_read_timeout(2, 0);
        return made;
    }
    std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"; }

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
        // A request that gets no answer yields an empty result, so this stops the test before the
        // status is read.
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, c.status) << c.path;
    }
    const auto page = client().Get("/" + query);
    // The served page must carry the real token where its source has a placeholder.
    EXPECT_EQ(page->body.find("%TOKEN%"), std::string::npos);
    EXPECT_NE(page->body.find("data-token=\"" + token + "\""), std::string::npos);
}

TEST_F(ViewServerTest, ThePagesCommandsDriveTheGameAndOthersAreRefused) {
    EXPECT_EQ(command({{"do", "pause"}, {"value", true}}, {{"Origin", "http://attacker.example"}}), 403);
    EXPECT_EQ(command({{"do", "pause"}, {"value", true}}, {}), 403);
    // The refusals must also leave the game as it was, not just answer with 403.
    EXPECT_FALSE(state()["paused"]);

    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(command({{"do", "pause"}, {"value", true}}, with_token({{"Origin", origin}})), 200);
    EXPECT_TRUE(state()["paused"]);
    // Taken while the game is paused, so that from here on frames are counted by the step commands
    // alone. The check for exactly 30 more at the end also shows that the bad commands advanced
    // nothing.
    const std::int64_t frame = state()["frame"];
    // An unknown command, a missing value, a path without its leading slash, an unknown axis, and
    // two bodies that are JSON but not an object.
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
    // The stream does not end by itself; returning false from this receiver closes it. A blank
    // line ends a message, so it keeps reading until a second one has been found after the first.
    client().Get("/events?token=" + token, [&](const char* data, std::size_t size) {
        received.append(data, size);
        const auto first = received.find("\n\n");
        return first == std::string::npos || received.find("\n\n", first + 2) == std::string::npos;  // two messages
    });
    const std::string pieces = received.substr(received.find("\n\n") + 2);
    ASSERT_EQ(pieces.rfind("event: pieces\ndata: ", 0), 0u) << pieces.substr(0, 200);
    // The last read may run on into a further message, so the JSON is cut from its first brace to
    // the blank line that ends it.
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
    // The process id keeps test programs that run at the same time out of each other's folders.
    const fs::path folder = fs::temp_directory_path() / ("outrider-view-record-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path working = fs::current_path();
    fs::current_path(folder);
    // A link whose target is missing looks absent to a check that follows links. Number 1 is held
    // by this link and number 2 by a file, so the recording must become number 3.
    fs::create_symlink(folder / "elsewhere.rec", folder / "outrider-view-1.rec");  // to nowhere
    std::ofstream(folder / "outrider-view-2.rec") << "an earlier recording\n";
    EXPECT_EQ(command({{"do", "record"}}, with_token()), 200);
    EXPECT_EQ(state()["recording"], (folder / "outrider-view-3.rec").string());
    EXPECT_EQ(command({{"do", "record"}}, with_token()), 200);  // stops it
    // Restored before the checks and the clean-up, so later tests do not start in a folder that is
    // about to be removed.
    fs::current_path(working);
    // Had the recording been opened through the link, its target would now exist.
    EXPECT_FALSE(fs::exists(folder / "elsewhere.rec"));
    std::ifstream earlier(folder / "outrider-view-2.rec");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier recording\n");
    EXPECT_GT(fs::file_size(folder / "outrider-view-3.rec"), 0u);
    fs::remove_all(folder);
}

TEST_F(ViewServerTest, ARecordThatCannotMakeItsFileLeavesTheGameRunning) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("outrider-view-gone-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path working = fs::current_path();
    fs::current_path(folder);
    fs::remove(folder);  // the working folder is gone: nothing can be made in it
    // Sent without command(), because the body is checked as well as the status.
    const auto answer = client().Post("/command", with_token(), json{{"do", "record"}}.dump(), "application/json");
    // Comes before the assertion, which would leave the test at once and keep the process in a
    // folder that no longer exists.
    fs::current_path(working);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
    EXPECT_NE(answer->body.find("cannot start recording: the working folder is gone"), std::string::npos)
        << answer->body;
    const json before = state();
    EXPECT_FALSE(before["over"]);
    EXPECT_EQ(before["recording"], "");
    // A step that is accepted and moves the frame on shows the session still works after the
    // failed recording.
    EXPECT_EQ(command({{"do", "step"}}, with_token()), 200);
    EXPECT_GT(state()["frame"], before["frame"]);
}

// The menu over a store whose save fails: someone made it read-only.
struct ViewServerOverAnUnsavedStoreTest : ViewServerTest {
    static RunOptions unsaved() {
        RunOptions options = menu();
        options.prefs_file = folder() / "prefs.yaml";
        options.set_ints = {{"A", 1}};
        // The order counts: the folder must exist before the file is written, and the file must be
        // written before it is made read-only.
        std::filesystem::create_directories(folder());
        std::ofstream(options.prefs_file) << "ints:\n  B: 2\n";
        std::filesystem::permissions(options.prefs_file, std::filesystem::perms::owner_read);
        return options;
    }
    // Static, like unsaved(), because both run while the base class's constructor argument is
    // being built, before this object exists.
    static std::filesystem::path folder() {
        return std::filesystem::temp_directory_path() / ("outrider-view-unsaved-" + std::to_string(::getpid()));
    }
    ViewServerOverAnUnsavedStoreTest() : ViewServerTest(unsaved()) {}
    ~ViewServerOverAnUnsavedStoreTest() override { std::filesystem::remove_all(folder()); }
};

TEST_F(ViewServerOverAnUnsavedStoreTest, ASaveThatFailsBeforeARecordingFailsTheGameAtQuit) {
    EXPECT_EQ(command({{"do", "record"}}, with_token()), 400);
    // Unlike the missing working folder above, a failed save ends the game, though the server
    // still answers.
    EXPECT_TRUE(state()["over"]);
    EXPECT_EQ(command({{"do", "quit"}}, with_token()), 200);
    // The session is touched from this thread only after the serving thread has ended. The
    // fixture's destructor then finds nothing left to join.
    serving.join();
    const auto problem = server.session().quit();
    ASSERT_NE(problem, std::nullopt);
    EXPECT_NE(problem->find("cannot save the preferences"), std::string::npos) << *problem;
}

TEST_F(ViewServerTest, ARequestIsRefusedOrBoundedAtItsHeadersAndItsConnectionClosed) {
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    std::string many_headers;
    for (int header = 0; header < 200; ++header) many_headers += "X-Filler-" + std::to_string(header) + ": 1\r\n";
    const std::string with = "X-Outrider-Token: " + token + "\r\n";
    const std::vector<Case> cases = {
        {"no token, keep-alive", "GET /state HTTP/1.1\r\n" + host() + "\r\n", "HTTP/1.1 403"},
        // Its body never comes: the refusal does not wait for it.
        {"no token, a body announced", "POST /command HTTP/1.1\r\n" + host() + "Content-Length: 100000000\r\n\r\n",
         "HTTP/1.1 403"},
        {"too many headers", "GET /state HTTP/1.1\r\n" + host() + with + many_headers + "\r\n", "HTTP/1.1 431"},
        {"a body too large", "POST /command HTTP/1.1\r\n" + host() + with + "Content-Length: 100000000\r\n\r\n",
         "HTTP/1.1 413"},
    };
    // A new connection for each case, since the server is expected to close the one it refused.
    // The first case asks for no close, and HTTP/1.1 would otherwise keep it open.
    for (const Case& c : cases) {
        Connection connection(port);
        ASSERT_TRUE(connection.send(c.request)) << c.what;
        const auto [answer, closed] = connection.receive(std::chrono::seconds(2));
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << c.what << ": " << answer.substr(0, 100);
        EXPECT_TRUE(closed) << c.what;
    }

    // Headers without end: the server stops reading long before they do,
    // whether or not its answer outruns the reset.
    Connection flood(port);
    // Each line is 1012 bytes, so the cap of 65,536 lines bounds the flood at about 66 MB should
    // the server go on reading.
    const std::string line = "X-Filler: " + std::string(1000, 'a') + "\r\n";
    ASSERT_TRUE(flood.send("GET /state HTTP/1.1\r\n" + host() + with));
    int sent = 0;
    while (sent < 64 * 1024 && flood.send(line)) ++sent;
    const auto [answer, closed] = flood.receive(std::chrono::seconds(2));
    EXPECT_TRUE(closed);
    // A reset can discard an answer that was already sent, so an empty one is accepted beside the
    // 431.
    EXPECT_TRUE(answer.empty() || answer.rfind("HTTP/1.1 431", 0) == 0) << answer.substr(0, 100);
    EXPECT_TRUE(state().is_object());
}

TEST_F(ViewServerTest, AConnectionThatSendsNothingIsClosedAfterAFewSeconds) {
    Connection silent(port);
    ASSERT_TRUE(silent.connected());
    // The limit of four seconds is the longest the server may take to drop the connection; it must
    // do so without sending a byte.
    const auto [answer, closed] = silent.receive(std::chrono::seconds(4));
    EXPECT_TRUE(closed);
    EXPECT_EQ(answer, "");
}

TEST_F(ViewServerTest, ThePageKeepsAnsweringWhileAHundredHalfOpenConnectionsTrickleAndQuitIsPrompt) {
    std::vector<std::unique_ptr<Connection>> trickling;
    for (int made = 0; made < 100; ++made) {
        trickling.push_back(std::make_unique<Connection>(port));
        ASSERT_TRUE(trickling.back()->connected());
        // The request line without the blank line that ends the headers, so the server has to wait
        // for more.
        trickling.back()->send("GET /state HTTP/1.1\r\n");
    }
    // Shared by two threads, hence atomic. The list of connections needs no lock, as it is not
    // changed once the trickling thread has started.
    std::atomic<bool> trickle = true;
    std::thread trickler([&] {
        // A byte of a header on every connection every 100 ms, for at most 10 s.
        for (int round = 0; round < 100 && trickle; ++round) {
            // Failed sends are ignored, because the server may drop some of these connections
            // while the loop runs.
            for (auto& connection : trickling) connection->send("X");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    for (int ask = 0; ask < 10; ++ask) {
        const auto answer = client().Get("/state", with_token());
        ASSERT_TRUE(answer) << "ask " << ask;
        EXPECT_EQ(answer->status, 200);
    }
    const auto page = client().Get("/?token=" + token);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);

    const auto quitting = Clock::now();
    // The trickle is still going while the stop is timed: quitting must not wait for the half-sent
    // requests to finish.
    server.quit();
    serving.join();
    EXPECT_LT(Clock::now() - quitting, std::chrono::seconds(1));
    trickle = false;
    trickler.join();
}

TEST_F(ViewServerTest, EventStreamsPastTheCapAreRefusedWithABusyAnswer) {
    const std::string request = "GET /events?token=" + token + " HTTP/1.1\r\n" + host() + "\r\n";
    // Twelve bytes are just "HTTP/1.1 200", enough to tell the outcome. Without that bound the
    // read would last the full two seconds, as an accepted stream stays open.
    const auto opened = [&](Connection& connection) {
        connection.send(request);
        return connection.receive(std::chrono::seconds(2), 12).first;
    };
    // Holds the sockets open; a connection destroyed at the end of its round would give its place
    // back.
    std::vector<std::unique_ptr<Connection>> streams;
    for (int open = 0; open < 8; ++open) {
        streams.push_back(std::make_unique<Connection>(port));
        EXPECT_EQ(opened(*streams.back()).rfind("HTTP/1.1 200", 0), 0u) << "stream " << open;
    }
    Connection ninth(port);
    // Not sent through opened(), since the body and the closing are checked here too.
    ninth.send(request);
    const auto [busy, closed] = ninth.receive(std::chrono::seconds(2));
    EXPECT_EQ(busy.rfind("HTTP/1.1 503", 0), 0u) << busy.substr(0, 100);
    EXPECT_NE(busy.find("busy: 8 event streams are open already"), std::string::npos) << busy;
    EXPECT_TRUE(closed);
    EXPECT_TRUE(state().is_object());

    // A page that leaves gives its place to the next, once the server sees it gone.
    streams.pop_back();
    bool admitted = false;
    for (int attempt = 0; attempt < 20 && !admitted; ++attempt) {
        // Closes at the end of its round, so a refused try does not pile up. The pause between
        // tries gives the server up to about two seconds to notice the closed stream.
        Connection next(port);
        admitted = opened(next).rfind("HTTP/1.1 200", 0) == 0;
        if (!admitted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(admitted);
}

}  // namespace
