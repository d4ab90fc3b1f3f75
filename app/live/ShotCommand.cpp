/*
 * Steps a live session to the wanted moment, freezes it, serves it from a background thread and
 * starts a browser process that writes one pane to a picture file. The calls depend on their
 * order: the session moves into the server, the server binds before its address is read, and its
 * thread is joined before the game is told to quit. The helpers above the command find the
 * browser, build its command line and watch it until it exits or runs out of time.
 */
#include "app/live/ShotCommand.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "app/Cli.h"
#include "app/live/LiveSession.h"
#include "app/live/ViewServer.h"
#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the browser
// inherits this process's environment.
extern char** environ;

namespace {

// How long the browser may take to load the page and draw it.
constexpr auto browser_patience = std::chrono::seconds(90);
// The browser's own clock, run ahead while the page is idle: time for the
// page and its 3D library to load and draw a few frames.
constexpr int page_settle_ms = 6000;

// Debian's chromium, by the names it goes by.
std::optional<std::filesystem::path> find_browser() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    for (const char* name : {"chromium", "chromium-browser"}) {
        std::istringstream folders(path);
        for (std::string folder; std::getline(folders, folder, ':');) {
            // An empty PATH entry stands for the current folder, and a browser is not picked up
            // from there.
            if (folder.empty()) continue;
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
    }
    return std::nullopt;
}

// For a query parameter: every byte but letters and digits as %XX.
std::string url_encoded(const std::string& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would be undefined for isalnum and would index before the
    // digits. The byte 0x2F of "/" splits into 2 and 15 and becomes %2F.
    for (const unsigned char c : text) {
        if (std::isalnum(c) != 0) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// The last lines the browser said, for an error.
std::string tail_of(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string out;
    // With 8 lines the loop starts at index 3 and returns the last 5; with 5 or fewer it starts at
    // 0. A log that cannot be opened gives an empty string.
    for (std::size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i) out += "\n  " + lines[i];
    return out;
}

struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder() {
        // mkdtemp overwrites the six X in place, so it needs a writable string, and the path is
        // taken from it only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "outrider-shot-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~TemporaryFolder() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Runs the browser on the page until it has written the picture; why not, if it has not.
std::optional<std::string> run_browser(const std::filesystem::path& browser, const std::string& address,
                                       const ShotOptions& shot, const engine::Screen& screen) {
    // Holds both the browser's profile and its log, and is removed on return. The error texts
    // below read the log while building the return value, which happens before that removal.
    const TemporaryFolder profile;
    const std::filesystem::path log = profile.path / "browser.log";
    std::vector<std::string> arguments = {
        browser.string(),
        "--headless",
        "--hide-scrollbars",
        "--use-angle=swiftshader",
        "--enable-unsafe-swiftshader",
        "--no-first-run",
        "--user-data-dir=" + (profile.path / "profile").string(),
        "--window-size=" + std::to_string(screen.width) + "," + std::to_string(screen.height),
        "--virtual-time-budget=" + std::to_string(page_settle_ms),
        "--screenshot=" + std::filesystem::absolute(shot.out).string(),
        address,
    };
    // Its sandbox cannot start for root.
    if (::geteuid() == 0) arguments.insert(arguments.begin() + 1, "--no-sandbox");
    // These pointers lead into the strings of arguments, so nothing may be added to that vector
    // from here on: an insert moves the strings. posix_spawn finds the end of the list by the null
    // pointer.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The actions run in the order they were added, so stderr joins the log only because stdout
    // was opened on it first.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, browser.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0) return "cannot start " + browser.string() + ": " + std::strerror(spawned);

    const auto deadline = std::chrono::steady_clock::now() + browser_patience;
    int status = 0;
    // With WNOHANG waitpid gives 0 while the browser still runs, and its pid once it has ended and
    // status is filled in.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        // After the kill a blocking wait reaps the child, so no zombie is left behind.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return browser.string() + " drew nothing in " + std::to_string(browser_patience.count()) + " seconds" +
                   tail_of(log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::error_code missing;
    // A clean exit alone is not enough: the picture must exist and hold bytes. For a file that
    // cannot be read file_size sets missing, which is therefore tested after the call.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::filesystem::file_size(shot.out, missing) == 0 ||
        missing)
        return browser.string() + " wrote no picture" + tail_of(log);
    return std::nullopt;
}

}  // namespace

int take_shot(const RunOptions& options, const ShotOptions& shot, std::ostream& out, std::ostream& err) {
    // Looked up first, so that a machine without a browser fails before the game is run.
    const auto browser = find_browser();
    if (!browser) {
        err << "outrider shot: no browser to draw the picture with: install chromium (tools/setup.sh installs it as "
               "root)\n";
        return exit_failure;
    }
    int code = exit_ok;
    std::unique_ptr<LiveSession> session = open_live_session(options, "shot", err, code);
    if (!session) return code;
    // Seconds of the run, not of the game's clock: a pause menu that stops
    // the game's time is still reached, and left, by the picture.
    const auto run_time = [&] { return session->runtime().time().unscaled_time(); };
    while (run_time() < shot.at && !session->over() && !session->failure()) session->step();
    // Asked before over(), so that a failed session reports its own reason and not merely that the
    // game ended early.
    if (auto failure = session->failure()) {
        err << "outrider shot: " << *failure << '\n';
        return exit_failure;
    }
    if (session->over()) {
        err << "outrider shot: the game ended at " << run_time() << " s, before --at "
            << shot.at << '\n';
        return exit_failure;
    }
    // The server's loop goes on calling advance() in real time; pausing holds the scene at this
    // moment while the browser loads.
    session->set_paused(true);
    // Read now because the next line moves the session away and leaves the pointer null.
    const engine::Screen screen = session->runtime().screen();
    // Port 0 takes any free port. The real port and the token exist only after bind(), so
    // address() must come later.
    ViewServer server(options, std::move(session), 0);
    if (auto problem = server.bind()) {
        err << "outrider shot: " << *problem << '\n';
        return exit_failure;
    }
    std::atomic<bool> done = false;
    // run() blocks until done is set, and so does waiting for the browser, hence the second
    // thread. The loop looks at done on each tick.
    std::thread serving([&] { server.run([&] { return done.load(); }); });
    // The address already ends in its token parameter, so further ones are joined with "&".
    std::string page = server.address() + "&pane=" + shot.pane;
    if (!shot.camera.empty()) page += "&camera=" + url_encoded(shot.camera);
    // A problem is kept until the thread is joined and the game has quit: returning here would
    // destroy a joinable thread, which terminates the process.
    const auto problem = run_browser(*browser, page, shot, screen);
    done = true;
    serving.join();
    // Runs after the join, when the server's loop no longer touches the session. A failure to quit
    // is reported ahead of a browser problem.
    if (auto ended = server.session().quit()) {
        err << "outrider shot: " << *ended << '\n';
        return exit_failure;
    }
    if (problem) {
        err << "outrider shot: " << *problem << '\n';
        return exit_failure;
    }
    out << "outrider shot: wrote " << shot.out.string() << " (" << shot.pane << " at " << shot.at << " s)\n";
    return exit_ok;
}
