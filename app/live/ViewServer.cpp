#include "app/live/ViewServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/live/HttpService.h"
#include "app/live/LiveSession.h"
#include "app/live/PieceDeltas.h"
#include "app/live/ScenePieces.h"
#include "app/live/SnapshotJson.h"
#include "app/live/ViewAccess.h"
#include "app/live/WebAssets.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr auto publish_every = std::chrono::milliseconds(100);
constexpr auto tick = std::chrono::milliseconds(5);
// What a page that connects sees of the trace before it.
constexpr std::size_t trace_backlog = 500;
// Updates kept for pages that fall behind (the pieces come at the frame
// rate); one further back misses some.
constexpr std::size_t kept_updates = 200;
// Recordings one working folder holds before the Record button gives up.
constexpr int most_recordings = 100000;
// Event streams open at once: a page holds one, a few tabs a few more.
constexpr int most_streams = 8;

// An event of the stream: the scene as it is and the trace events since the
// one before.
std::string update_event(const std::string& state, const std::string& trace) {
    return "event: update\ndata: {\"state\":" + state + ",\"trace\":" + trace + "}\n\n";
}

// An event of the stream: what changed of the pieces the camera pane draws.
std::string pieces_event(const std::string& pieces) { return "event: pieces\ndata: " + pieces + "\n\n"; }

// The events the game loop publishes, for every open event stream.
class Updates {
public:
    void publish(std::string event) {
        {
            std::lock_guard lock(mutex_);
            messages_.push_back({++latest_, std::move(event)});
            if (messages_.size() > kept_updates) messages_.pop_front();
        }
        changed_.notify_all();
    }

    // Wakes the waiting streams at once, so that they can end instead of sitting out their wait.
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
    }

    std::uint64_t latest() const {
        std::lock_guard lock(mutex_);
        return latest_;
    }

    // The messages after `seen`, waiting a while for one; empty once closed.
    std::string after(std::uint64_t& seen, bool& closed) {
        std::unique_lock lock(mutex_);
        // The condition is tested before waiting too, so a message that is already there returns
        // at once. The limit of one second lets the caller look now and then whether its page is
        // still connected.
        changed_.wait_for(lock, std::chrono::seconds(1), [&] { return closed_ || latest_ > seen; });
        closed = closed_;
        std::string out;
        // With 12 to 61 kept, a reader that has seen 59 gets 60 and 61. One that has seen 10 gets
        // all fifty; each holds a whole scene, so the page is up to date again.
        for (const auto& [number, text] : messages_)
            if (number > seen) out += text;
        // Moved under the same lock as the copying, so no message can slip in between and be
        // skipped by the next call.
        seen = latest_;
        return out;
    }

private:
    // Guards the queue, the latest number and the closed flag. It is mutable so that latest() can
    // lock it while const.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<std::uint64_t, std::string>> messages_;
    std::uint64_t latest_ = 0;
    bool closed_ = false;
};

class Server {
public:
    Server(const RunOptions& options, std::unique_ptr<LiveSession> session, int port)
        : options_(options), session_(std::move(session)), port_(port) {}

    ~Server() {
        updates_.close();
        http_.stop();
    }

    // Takes no lock, and record() may replace the session while pages are served, so the reference
    // is for use before run() starts or after it returns.
    LiveSession& session() { return *session_; }

    // Binds, or says why it cannot.
    std::optional<std::string> bind() {
        if (auto problem = http_.listen(port_)) return problem;
        port_ = http_.port();
        access_.emplace(port_);
        ready_.store(true, std::memory_order_release);
        return std::nullopt;
    }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + access_->token(); }

    void quit() { quit_ = true; }

    void run(const std::function<bool()>& interrupted) {
        // However the loop ends, the pages are let go and every connection closes.
        struct Stop {
            Server& server;
            ~Stop() {
                server.updates_.close();
                server.http_.stop();
            }
        } stop{*this};
        {
            // A page that joins before the first frame (or while paused) sees the world too.
            std::lock_guard lock(session_mutex_);
            publish_pieces();
        }
        Clock::time_point last = Clock::now();
        Clock::time_point published{};
        while (!quit_ && !interrupted()) {
            std::this_thread::sleep_for(tick);
            const Clock::time_point now = Clock::now();
            {
                std::lock_guard lock(session_mutex_);
                if (session_->advance(std::chrono::duration<double>(now - last).count()) > 0) publish_pieces();
            }
            last = now;
            if (now - published >= publish_every) {
                publish();
                published = now;
            }
        }
        publish();
    }

private:
    void publish() {
        std::lock_guard lock(session_mutex_);
        const auto lines = session_->trace().since(published_line_);
        published_line_ = session_->trace().last();
        updates_.publish(update_event(state_json(), trace_json(lines)));
    }

    // Called with the session locked, after frames ran.
    void publish_pieces() {
        engine::Runtime& runtime = session_->runtime();
        std::string changed =
            pieces_.next(take_pieces(runtime), runtime.time().frame_count(), runtime.time().time());
        if (restarted_pieces_) {
            changed = pieces_.whole();
            restarted_pieces_ = false;
        }
        if (!changed.empty()) updates_.publish(pieces_event(changed));
    }

    // The caller must hold session_mutex_. The braced values fill SessionState by position, so
    // their order has to follow its fields.
    std::string state_json() const {
        const auto recording = session_->recording();
        return snapshot_json(session_->snapshot(),
                             {session_->paused(), session_->speed(), session_->over(),
                              recording ? recording->string() : std::string(), session_->problem().value_or("")});
    }

    // Stops the recording, or starts the game over with a recording into a
    // new file of the working folder: a recording holds a run from its start.
    // A file that cannot be made leaves the game as it was.
    std::optional<std::string> record() {
        if (session_->recording()) {
            session_->stop_recording();
            return std::nullopt;
        }
        std::string problem;
        auto made = new_recording_file(problem);
        if (!made) return "cannot start recording: " + problem;
        auto& [file, into] = *made;
        const auto forget = [&file = file] {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        };
        if (auto quit_problem = session_->quit()) {
            forget();
            return quit_problem;
        }
        RunOptions recorded = options_;
        recorded.record = file;
        try {
            session_ = std::make_unique<LiveSession>(recorded, std::move(into));
        } catch (const std::exception& error) {
            forget();
            return std::string("cannot start recording: ") + error.what();
        }
        published_line_ = 0;
        pieces_ = PieceDeltas();
        restarted_pieces_ = true;
        return std::nullopt;
    }

    // The first outrider-view-N.rec of the working folder that nothing has
    // taken, made here, empty and open: whatever is already there, even a
    // link to nowhere, fails the exclusive create, and the recording goes
    // through this descriptor, never through what the name may meanwhile be.
    static std::optional<std::pair<std::filesystem::path, engine::FileDescriptor>> new_recording_file(
        std::string& problem) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::current_path(error);
        if (error) {
            problem = "the working folder is gone: " + error.message();
            return std::nullopt;
        }
        for (int number = 1; number <= most_recordings; ++number) {
            const std::filesystem::path file = folder / ("outrider-view-" + std::to_string(number) + ".rec");
            engine::FileDescriptor made(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (made.open()) return std::pair{file, std::move(made)};
            if (errno != EEXIST) {
                problem = "cannot create '" + file.string() + "': " + std::strerror(errno);
                return std::nullopt;
            }
        }
        problem = "every name up to outrider-view-" + std::to_string(most_recordings) + ".rec is taken";
        return std::nullopt;
    }

    // Why a request is refused before its body is read, if it is: without
    // the token, or from elsewhere.
    std::optional<HttpReply> refuse(const HttpRequest& request) const {
        if (!ready_.load(std::memory_order_acquire))
            return guarded(HttpReply::of(503, "text/plain; charset=utf-8", "starting\n"));
        const auto origin = request.header("Origin");
        const std::string token =
            request.header("X-Outrider-Token").value_or(request.parameter("token").value_or(""));
        const auto refusal = access_->refusal(request.header("Host").value_or(""),
                                              origin ? std::optional<std::string_view>(*origin) : std::nullopt, token);
        if (!refusal) return std::nullopt;
        return guarded(HttpReply::of(403, "text/plain; charset=utf-8", "refused: " + *refusal + "\n"));
    }

    // Only the built-in names are served; nothing in a request becomes a path.
    HttpReply respond(const HttpRequest& request) {
        const bool get = request.method == "GET" || request.method == "HEAD";
        if (get && request.path == "/") return guarded(asset("index.html"));
        const std::string_view name = std::string_view(request.path).substr(1);
        if (get && request.path.starts_with('/') && name != "index.html" && find_web_asset(name))
            return guarded(asset(name));
        if (get && request.path == "/state") {
            std::lock_guard lock(session_mutex_);
            return guarded(HttpReply::of(200, "application/json", state_json()));
        }
        // Everything the camera pane draws, at once: for a picture of one moment.
        if (get && request.path == "/pieces") {
            std::lock_guard lock(session_mutex_);
            return guarded(HttpReply::of(200, "application/json", pieces_.whole()));
        }
        if (get && request.path == "/events") return guarded(stream());
        if (request.method == "POST" && request.path == "/command") return guarded(command(request.body));
        return guarded(HttpReply::of(404, "text/plain; charset=utf-8", "not found\n"));
    }

    static HttpReply guarded(HttpReply reply) {
        reply.headers.insert(reply.headers.end(), {{"Cache-Control", "no-store"},
                                                   {"X-Content-Type-Options", "nosniff"},
                                                   {"Referrer-Policy", "no-referrer"}});
        return reply;
    }

    HttpReply asset(std::string_view name) const {
        const WebAsset* found = find_web_asset(name);
        std::string body(found->body);
        // The page's own requests carry the token it was opened with.
        if (name == "index.html")
            for (auto at = body.find("%TOKEN%"); at != std::string::npos; at = body.find("%TOKEN%", at))
                body.replace(at, 7, access_->token());
        HttpReply reply = HttpReply::of(200, std::string(found->type), std::move(body));
        reply.headers.emplace_back("Content-Security-Policy", "default-src 'self'; img-src 'self' data:");
        return reply;
    }

    // An event stream, while fewer than most_streams are open: each one
    // holds a connection's thread for as long as the page stays.
    HttpReply stream() {
        if (open_streams_.fetch_add(1) >= most_streams) {
            --open_streams_;
            HttpReply busy = HttpReply::of(503, "text/plain; charset=utf-8",
                                           "busy: " + std::to_string(most_streams) + " event streams are open already\n");
            busy.close = true;
            return busy;
        }
        // Counted until the stream is let go, however it ends.
        const std::shared_ptr<void> slot(nullptr, [this](void*) { --open_streams_; });
        std::string first;
        std::uint64_t seen = 0;
        {
            // Under the lock the game publishes with: the page starts from
            // exactly what was published, and misses nothing after it.
            std::lock_guard lock(session_mutex_);
            seen = updates_.latest();
            first = update_event(state_json(), trace_json(session_->trace().tail(trace_backlog))) +
                    pieces_event(pieces_.whole());
        }
        HttpReply reply = HttpReply::of(200, "text/event-stream");
        reply.stream = [this, slot, first = std::move(first), seen]() mutable -> std::optional<std::string> {
            if (!first.empty()) return std::exchange(first, {});
            bool closed = false;
            std::string more = updates_.after(seen, closed);
            if (closed) return std::nullopt;
            return more;
        };
        return reply;
    }

    HttpReply command(const std::string& body) {
        const json request = json::parse(body, nullptr, false);
        if (!request.is_object() || !request.contains("do") || !request["do"].is_string())
            return reply(400, "expected a JSON object with \"do\"");
        const std::string what = request["do"];
        std::optional<std::string> problem;
        {
            std::lock_guard lock(session_mutex_);
            problem = perform(what, request);
        }
        return problem ? reply(400, *problem) : reply(200, "");
    }

    // One command of the page; why it cannot be done, if it cannot.
    std::optional<std::string> perform(const std::string& what, const json& request) {
        // These three helpers give nothing both for a missing key and for a wrong type, so each
        // command has one case to refuse and the conversions cannot throw.
        const auto text = [&](const char* key) -> std::optional<std::string> {
            if (!request.contains(key) || !request[key].is_string()) return std::nullopt;
            return request[key].get<std::string>();
        };
        const auto number = [&](const char* key) -> std::optional<double> {
            if (!request.contains(key) || !request[key].is_number()) return std::nullopt;
            return request[key].get<double>();
        };
        const auto flag = [&](const char* key) -> std::optional<bool> {
            if (!request.contains(key) || !request[key].is_boolean()) return std::nullopt;
            return request[key].get<bool>();
        };
        if (what == "pause") {
            const auto on = flag("value");
            if (!on) return "pause takes a boolean \"value\"";
            session_->set_paused(*on);
        } else if (what == "step") {
            session_->step();
        } else if (what == "speed") {
            const auto speed = number("value");
            if (!speed) return "speed takes a number \"value\" from 0.25 to 8";
            session_->set_speed(*speed);
        } else if (what == "autopilot") {
            const auto on = flag("value");
            if (!on) return "autopilot takes a boolean \"value\"";
            session_->set_autopilot(*on);
        } else if (what == "restart") {
            // Hands on the session's own answer: a problem becomes a 400, nothing becomes a
            // success.
            return session_->restart();
        } else if (what == "record") {
            return record();
        } else if (what == "press") {
            const auto path = text("path");
            if (!path || path->empty() || path->front() != '/') return "press takes a \"path\" such as /Canvas/Play";
            session_->press(*path);
        } else if (what == "call") {
            const auto target = text("target");
            if (!target) return "call takes a \"target\" such as Component.Method=ARG";
            return session_->call(*target);
        } else if (what == "axis") {
            const auto name = text("name");
            const auto value = number("value");
            // An axis the enum does not name ends in the same message as a missing one. The test
            // below asks whether a value was given, so 0, which centres an axis, goes through.
            const auto axis = name ? engine::enum_from_name<engine::InputAxis>(*name) : std::nullopt;
            if (!axis || !value)
                return "axis takes a \"name\" (" + engine::TouchInput::axis_names() + ") and a \"value\"";
            session_->set_axis(*axis, static_cast<float>(*value));
        } else if (what == "quit") {
            // Only sets the flag. The loop sees it at its next check, and ending the session is
            // left to whoever called run().
            quit_ = true;
        } else {
            return "unknown command '" + what + "'";
        }
        return std::nullopt;
    }

    static HttpReply reply(int status, const std::string& problem) {
        return HttpReply::of(
            status, "application/json",
            json{{"ok", status == 200}, {"error", problem}}.dump(-1, ' ', false, json::error_handler_t::replace));
    }

    RunOptions options_;
    std::unique_ptr<LiveSession> session_;
    int port_;
    std::optional<ViewAccess> access_;
    // Set once access_ is, which the server's threads read from then on.
    std::atomic<bool> ready_ = false;
    std::atomic<int> open_streams_ = 0;
    std::mutex session_mutex_;
    Updates updates_;
    std::uint64_t published_line_ = 0;
    PieceDeltas pieces_;
    bool restarted_pieces_ = false;
    std::atomic<bool> quit_ = false;
    // Last: its threads use everything above, and it stops before any of it goes.
    HttpService http_{[this](const HttpRequest& request) { return refuse(request); },
                      [this](const HttpRequest& request) { return respond(request); }, HttpService::Limits{}};
};

}  // namespace

// Keeps Server and the HTTP library out of the header, so files that include it do not depend on
// them.
struct ViewServer::Parts {
    Parts(const RunOptions& options, std::unique_ptr<LiveSession> session, int port)
        : server(options, std::move(session), port) {}
    Server server;
};

ViewServer::ViewServer(const RunOptions& options, std::unique_ptr<LiveSession> session, int port)
    : parts_(std::make_unique<Parts>(options, std::move(session), port)) {}

// Defined here, where Parts is complete, because the unique_ptr has to know the type to delete it.
ViewServer::~ViewServer() = default;

std::optional<std::string> ViewServer::bind() { return parts_->server.bind(); }
std::string ViewServer::address() const { return parts_->server.address(); }
void ViewServer::run(const std::function<bool()>& interrupted) { parts_->server.run(interrupted); }
void ViewServer::quit() { parts_->server.quit(); }
LiveSession& ViewServer::session() { return parts_->server.session(); }
