/*
 * Runs the outrider commands inside the test process and checks their exit codes, standard output
 * and standard error. The tables share one scheme: 2 for bad arguments, 3 for an input that cannot
 * be read, 130 for an interrupted run, 1 for other failures and 0 for success. CliTest gives each
 * test a folder for its preferences, content and scenarios. The interruption tests raise a real
 * signal from a second thread while the command runs, so the program's handlers have to be in
 * place during the run and gone after it.
 */
#include "app/Cli.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "tests/CliRun.h"
#include "tests/TestRuntime.h"

namespace {

namespace fs = std::filesystem;

using testing_support::CliResult;
using testing_support::run_outrider;

// Google Test builds a new fixture for each test, so the folder exists at the start and is removed
// with its contents at the end. The process id in its name keeps test programs that run side by
// side apart.
struct CliTest : ::testing::Test {
    CliTest() { fs::create_directories(dir); }
    ~CliTest() override { fs::remove_all(dir); }
    // Gives a path without creating anything: prefs("a") is a/prefs.yaml below the fixture's
    // folder. A different name means a store that shares nothing with the others.
    std::string prefs(const std::string& name) const { return (dir / name / "prefs.yaml").string(); }
    // Initialized before the constructor's body runs, although it is declared below it, so
    // create_directories gets the finished path.
    fs::path dir = fs::temp_directory_path() / ("outrider-cli-" + std::to_string(::getpid()));
};

// Sends the signal as a person presses Ctrl-C: once the program listens for
// it, and a moment later. On a loaded machine a run can take longer than any
// fixed wait to get going, and a signal before its handler ends the tests.
std::thread interrupt_once_listening(int signal) {
    // The signal is captured by value because the thread runs on after this function has returned.
    // The caller has to join the thread.
    return std::thread([signal] {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        struct sigaction now {};
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // With a null new action, sigaction just reports the present one. The loop ends once
            // the default handler has been replaced, or after 60 s.
            sigaction(signal, nullptr, &now);
        } while (now.sa_handler == SIG_DFL && std::chrono::steady_clock::now() < give_up);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // raise delivers to the calling thread, so the handler runs on this helper thread while
        // the command goes on in the test's own.
        std::raise(signal);
    });
}

TEST_F(CliTest, BadArgumentsGiveOneLinePointingToTheHelpAndExitCode2) {
    struct Case {
        std::vector<std::string> args;
        std::string message;  // a part of the line
    };
    const std::string run_help = "(see outrider run --help)\n";
    const std::string seconds = "--seconds expects a number of seconds from 0 to 1000000000, got ";
    const std::string frames = "--frames expects a whole number of frames from 0 to 1000000000000, got ";
    // Several rows sit just past a limit: 1000000000001 frames, a seed of 4294967296, which is 2
    // to the power of 32, and a screen 16385 wide where 16384 is the most. Others are well formed
    // but mean nothing, such as 30 February or nan seconds, or differ from a valid name in case
    // alone, such as rewardedvideo. The two bogus rows check the beginning and the end of the same
    // message and leave the middle of the command list open.
    const std::vector<Case> cases = {
        {{"run", "--no-such-option"}, run_help},
        {{"run", "--frames", "-3"}, frames + "'-3'"},
        {{"run", "--frames", "1.5"}, frames + "'1.5'"},
        {{"run", "--frames", "99999999999999999999"}, frames + "'99999999999999999999'"},
        {{"run", "--frames", "1000000000001"}, frames},
        {{"run", "--seconds", "nan"}, seconds + "'nan'"},
        {{"run", "--seconds", "inf"}, seconds + "'inf'"},
        {{"run", "--seconds", "-1"}, seconds + "'-1'"},
        {{"run", "--seconds", "1e10"}, seconds + "'1e10'"},
        {{"run", "--seconds", "soon"}, seconds + "'soon'"},
        {{"run", "--seed", "-1"}, run_help},
        {{"run", "--seed", "4294967296"}, run_help},
        {{"run", "--fps", "0"}, "1 to 1000"},
        {{"run", "--format", "xml"}, run_help},
        {{"run", "--set-int", "HightScore=lots", "--prefs", prefs("a")}, run_help},
        {{"run", "--set-int", "=5", "--prefs", prefs("a")}, run_help},
        {{"run", "--clock", "2026-02-30T10:00:00", "--prefs", prefs("a")}, run_help},
        {{"run", "--press", "soon:/Canvas/Button", "--prefs", prefs("a")}, run_help},
        {{"run", "--call", "1:NoSuchClass.Method", "--prefs", prefs("a")}, run_help},
        {{"run", "--call", "1:ScoreManager.NoSuchMethod", "--prefs", prefs("a")}, run_help},
        {{"run", "--call", "1:ScoreManager.UpdateScore=3", "--prefs", prefs("a")}, run_help},
        {{"run", "--axis", "1:Mouse Z=1", "--prefs", prefs("a")},
         "--axis unknown axis 'Mouse Z' in '1:Mouse Z=1' (the axes are Mouse X, Mouse Y, Mouse ScrollWheel, "
         "Horizontal, Vertical, Tilt) " + run_help},
        {{"run", "--axis", "1:Mouse X=fast", "--prefs", prefs("a")}, run_help},
        {{"run", "--axis", "1:Mouse X=1@0", "--prefs", prefs("a")}, run_help},
        {{"run", "--screen", "1920by1080", "--prefs", prefs("a")},
         "--screen expects WIDTHxHEIGHT in pixels, each from 1 to 16384, got '1920by1080' " + run_help},
        {{"run", "--screen", "0x1080", "--prefs", prefs("a")}, run_help},
        {{"run", "--screen", "16385x1080", "--prefs", prefs("a")}, run_help},
        {{"run", "--screen", "1920x", "--prefs", prefs("a")}, run_help},
        {{"run", "--scene", "Nowhere", "--prefs", prefs("a")}, run_help},
        {{"run", "--scene", "MainMenuu", "--prefs", prefs("a")},
         "--scene: scene 'MainMenuu' is not in the build list; did you mean 'MainMenu'? (the build: Splash, "
         "MainMenu, Inventory, MiddleEast, VehicleMainMenu, Arena, Town_Highway, Town_Highway_Night, FreeRoam, "
         "GreenRuins, MiddleEastEndless, ShantyTown) " + run_help},
        {{"run", "--ads", "video.rewardedVideo=maybe", "--prefs", prefs("a")}, run_help},
        {{"run", "--ads", "banner.interstitial=load:soon", "--prefs", prefs("a")}, run_help},
        {{"run", "--ads", "video.rewardedvideo=finished", "--prefs", prefs("a")},
         "--ads video.rewardedvideo: unknown placement 'rewardedvideo' (known: default, rewardedVideo)"},
        {{"inspect", "Nowhere"}, "(see outrider inspect --help)\n"},
        {{"inspect"}, "(see outrider inspect --help)\n"},
        {{"check", "--content"}, "(see outrider check --help)\n"},
        {{"--no-such-option"}, "(see outrider --help)\n"},
        {{"bogus"}, "outrider: unknown command 'bogus' (the commands: run, play, view, "},
        {{"bogus"}, ", test, balance, describe) (see outrider --help)\n"},
        {{"tset", "x.yaml"}, "outrider: unknown command 'tset'"},
        {{}, "(see outrider --help)\n"},
    };
    for (const Case& row : cases) {
        std::string joined;
        for (const std::string& arg : row.args) joined += arg + " ";
        SCOPED_TRACE(joined);
        const CliResult result = run_outrider(row.args);
        EXPECT_EQ(result.code, 2) << result.err;
        // Counts line ends, so a message that runs on to a second line fails even when it contains
        // the expected part.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
}

TEST_F(CliTest, AMissingOrUnreadableInputIsExitCode3InEveryCommand) {
    // This path is never created, the folder below exists, and /dev/null exists but is neither a
    // regular file nor a folder. Together they give the reasons the rows expect: nothing there, a
    // folder where a file is needed, or the wrong kind of file.
    const std::string missing = (dir / "missing").string();
    const std::string folder = dir.string();
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"check", "--content", missing}, "outrider check: cannot read '" + missing + "': no such folder\n"},
        {{"inspect", "MainMenu", "--content", missing}, "outrider inspect: cannot read '" + missing + "': no such folder\n"},
        {{"run", "--content", missing}, "outrider run: cannot read '" + missing + "': no such folder\n"},
        {{"run", "--scenario", missing}, "outrider run: cannot read '" + missing + "': no such file\n"},
        {{"run", "--scenario", folder}, "outrider run: cannot read '" + folder + "': a folder, not a file\n"},
        {{"test", missing}, "outrider test: cannot read '" + missing + "': no such file\n"},
        {{"test", folder}, "outrider test: cannot read '" + folder + "': a folder, not a file\n"},
        {{"replay", missing}, "outrider replay: cannot read '" + missing + "': no such file\n"},
        {{"replay", "/dev/null"}, "outrider replay: cannot read '/dev/null': not a regular file\n"},
        {{"play", "--content", missing}, "outrider play: cannot read '" + missing + "': no such folder\n"},
        {{"view", "--content", "/dev/null"}, "outrider view: cannot read '/dev/null': not a folder\n"},
        {{"balance", missing, "--out", folder}, "outrider balance: cannot read '" + missing + "': no such file\n"},
        {{"balance", "merge", missing, "--out", folder}, "outrider balance: cannot read '" + missing + "': no such folder\n"},
    };
    for (const auto& c : cases) {
        const CliResult result = run_outrider(c.args);
        EXPECT_EQ(result.code, exit_missing_input) << c.line;
        // The whole of standard error is compared, so the command's name, the path and the reason
        // must be right and nothing may follow them.
        EXPECT_EQ(result.err, c.line);
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(CliTest, CtrlCEndsARunAtAFrameBoundaryWithItsTraceClosedAndThePreferencesSaved) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // SIGINT and SIGTERM use separate stores, so the second pass cannot find the score that
        // the first one saved.
        const std::string store = prefs(std::to_string(signal));
        // A run far longer than the test, stopped as a person stops it.
        std::thread person = interrupt_once_listening(signal);
        const CliResult run =
            run_outrider({"run", "--prefs", store, "--seconds", "1000000", "--scene", "MainMenu", "--set-int", "HightScore=77"});
        // Joined before the first check, because a failed ASSERT returns at once, and destroying a
        // thread that has not been joined terminates the process.
        person.join();
        EXPECT_EQ(run.code, exit_interrupted) << run.err;
        EXPECT_EQ(run.err, "");
        // Finds the break before the last line. The search begins at size - 2 to step over the
        // final line end: in "a\nb\n", of size 4, it begins at index 2 and finds the break at 1,
        // so the last line starts at 2.
        const std::size_t last = run.out.rfind('\n', run.out.size() - 2);
        ASSERT_NE(last, std::string::npos);
        const std::string end = run.out.substr(last + 1);
        EXPECT_TRUE(end.starts_with("[")) << "the last line is whole: " << end;
        EXPECT_TRUE(end.ends_with("] end reason=interrupted exit=130\n")) << end;
        std::ifstream saved(store);
        const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("HightScore"), std::string::npos) << "the preferences were saved: " << text;
    }
    // The handlers are the program's only while it runs.
    struct sigaction now {};
    // The next interruption depends on this too: interrupt_once_listening takes any handler but
    // the default as the sign that the program is listening, so one left behind would make it
    // signal too early.
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(CliTest, CtrlCEndsAScenarioRunAndATestSweepBetweenTwoFramesWithExitCode130) {
    // Far longer than the test, with an expectation an interrupted run never meets.
    const fs::path file = dir / "long.yaml";
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // command opens it.
    std::ofstream(file) << "fps: 20\nseconds: 1000000\nexpect:\n  - { event: quit }\n";
    struct Case {
        std::vector<std::string> args;
        std::string end;    // how standard output ends
        std::string error;  // all of standard error
    };
    // The run writes its trace up to the interruption, while the sweep prints nothing. Seeds 1-6
    // are six runs on three jobs, and none can finish in the time, hence 0 of 6. The unmet
    // expectation must not turn 130 into a plain failure.
    const std::vector<Case> cases = {
        {{"run", "--scenario", file.string()}, "] end reason=interrupted exit=130\n", ""},
        {{"test", file.string(), "--seeds", "1-6", "--jobs", "3"}, "",
         "outrider test: interrupted after 0 of 6 runs; nothing reported\n"},
    };
    for (const int signal : {SIGINT, SIGTERM})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.args.front() + " " + std::to_string(signal));
            std::thread person = interrupt_once_listening(signal);
            const CliResult run = run_outrider(c.args);
            person.join();
            EXPECT_EQ(run.code, exit_interrupted) << run.err;
            EXPECT_EQ(run.err, c.error);
            // An empty end stands for empty output, where the search for a last line would have
            // nothing to find.
            if (c.end.empty()) {
                EXPECT_EQ(run.out, "");
                continue;
            }
            const std::size_t last = run.out.rfind('\n', run.out.size() - 2);
            ASSERT_NE(last, std::string::npos);
            const std::string end = run.out.substr(last + 1);
            EXPECT_TRUE(end.starts_with("[")) << "the last line is whole: " << end;
            EXPECT_TRUE(end.ends_with(c.end)) << end;
        }
    struct sigaction now {};
    // SIGTERM is looked at here and SIGINT in the test above, so between them both handlers are
    // seen to be given back.
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// Help and version are answers, not errors, so they exit with 0 and leave standard error empty.
// Just the usage line of a help page is expected, so its options can change without touching the
// table.
TEST_F(CliTest, VersionAndEveryCommandsHelpGoToStandardOutput) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--version"}, "outrider 0.1.0\n"},
        {{"--help"}, "Usage: outrider [OPTIONS] SUBCOMMAND"},
        {{"run", "--help"}, "Usage: outrider run [OPTIONS]"},
        {{"check", "--help"}, "Usage: outrider check [OPTIONS]"},
        {{"inspect", "--help"}, "Usage: outrider inspect [OPTIONS] scene"},
    };
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(args.front());
        const CliResult result = run_outrider(args);
        EXPECT_EQ(result.code, 0);
        EXPECT_NE(result.out.find(expected), std::string::npos) << result.out;
        EXPECT_TRUE(result.err.empty()) << result.err;
    }
    EXPECT_NE(run_outrider({"run", "--help"}).out.find("--strict"), std::string::npos);
}

// Content whose first scene cannot be built.
fs::path broken_content(const fs::path& dir) {
    // The YAML is readable and the scene is listed in build.yaml, so the failure comes from the
    // unknown component. The folder is returned so that a table row can create it and use its path
    // in one expression.
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "build.yaml") << "scenes: [Bad]\n";
    std::ofstream(dir / "scenes" / "Bad.yaml") << "- name: Wallet\n  components:\n    - NoSuchComponent\n";
    return dir;
}

// The reason tells why the run stopped and the exit code whether it failed, and the two are
// independent: a run can end by seconds and exit with 1, as after a save that fails.
TEST_F(CliTest, EveryRunEndsItsTraceWithWhyAndAnExitCodeThatSaysIfItFailed) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
        int code;
        std::string end;     // the last line of the trace
        std::string error;   // a part of standard error; empty: nothing
        std::vector<std::string> logged;  // parts of the trace
        // Sets up the store before the command starts. The default is an empty function, so rows
        // that need no preparation leave it out.
        std::function<void(const fs::path& prefs)> prepare = {};
    };
    // Follows the time in a message about input that comes too late, as in "Press of /Canvas/Play
    // at 2 s".
    const std::string run_ended = " ignored: the run ended at 0.5 s";
    // These runs take 60 frames a second, so 0.5 s is frame 30 and 0.25 s is frame 15. Three
    // frames are 0, 1 and 2, and the last begins at 2/60 = 0.033333 s. The axis held from 0.5 s
    // for 0.25 s falls back to 0 at 0.75 s, in frame 45. With --strict an ignored press is an
    // error: a press of nothing stops the run in its own frame, while one after the end leaves the
    // reason at seconds and changes the exit code.
    const std::vector<Case> cases = {
        {"seconds", {"--seconds", "1"}, 0, R"({"frame":60,"time":1,"event":"end","reason":"seconds","exit":0})", "", {}},
        {"frames", {"--frames", "3"}, 0, R"({"frame":2,"time":0.033333,"event":"end","reason":"frames","exit":0})",
         "", {}},
        {"the first of both", {"--frames", "3", "--seconds", "20"}, 0, R"("end","reason":"frames","exit":0})", "", {}},
        {"quit", {"--call", "0.5:MenuManager.yes", "--scene", "MainMenu"}, 0,
         R"({"frame":30,"time":0.5,"event":"end","reason":"quit","exit":0})", "", {R"("event":"quit")"}},
        {"a scene that fails to load", {"--content", broken_content(dir / "broken").string()}, 1,
         R"({"frame":0,"time":0,"event":"end","reason":"error","exit":1})",
         "outrider run: Scene 'Bad' failed to load: ", {R"("level":"error","message":"Scene 'Bad' failed to load: )"}},
        {"a press of nothing", {"--seconds", "0.5", "--press", "0.25:/Nowhere"}, 0,
         R"({"frame":30,"time":0.5,"event":"end","reason":"seconds","exit":0})", "",
         {R"("level":"warning","message":"Press of /Nowhere ignored: no such object")"}},
        {"a press of nothing, strict", {"--seconds", "0.5", "--press", "0.25:/Nowhere", "--strict"}, 1,
         R"({"frame":15,"time":0.25,"event":"end","reason":"error","exit":1})",
         "outrider run: Press of /Nowhere ignored: no such object\n",
         {R"("level":"error","message":"Press of /Nowhere ignored: no such object")"}},
        {"a press after the end", {"--seconds", "0.5", "--press", "2:/Canvas/Play"}, 0,
         R"({"frame":30,"time":0.5,"event":"end","reason":"seconds","exit":0})", "",
         {R"("level":"warning","message":"Press of /Canvas/Play at 2 s)" + run_ended}},
        // A time no run reaches is written short, not in three hundred digits.
        {"a press far beyond the end", {"--seconds", "0.5", "--press", "1e300:/Canvas/Play"}, 0,
         R"({"frame":30,"time":0.5,"event":"end","reason":"seconds","exit":0})", "",
         {R"("level":"warning","message":"Press of /Canvas/Play at 1e+300 s)" + run_ended}},
        {"a press after the end, strict", {"--seconds", "0.5", "--press", "2:/Canvas/Play", "--strict"}, 1,
         R"({"frame":30,"time":0.5,"event":"end","reason":"seconds","exit":1})",
         "outrider run: Press of /Canvas/Play at 2 s" + run_ended,
         {R"("level":"error","message":"Press of /Canvas/Play at 2 s)" + run_ended}},
        {"an axis held", {"--seconds", "1", "--axis", "0.5:Mouse X=2@0.25", "--screen", "1080x1920"}, 0,
         R"({"frame":60,"time":1,"event":"end","reason":"seconds","exit":0})", "",
         {R"({"frame":30,"time":0.5,"event":"axis","name":"Mouse X","value":2})",
          R"({"frame":45,"time":0.75,"event":"axis","name":"Mouse X","value":0})"}},
        {"an axis after the end, strict", {"--seconds", "0.5", "--axis", "2:Vertical=1", "--strict"}, 1,
         R"({"frame":30,"time":0.5,"event":"end","reason":"seconds","exit":1})",
         "outrider run: Axis Vertical=1 at 2 s" + run_ended,
         {R"("level":"error","message":"Axis Vertical=1 at 2 s)" + run_ended}},
        {"unreadable preferences", {"--seconds", "1"}, 1,
         R"({"frame":0,"time":0,"event":"end","reason":"error","exit":1})",
         "outrider run: prefs: cannot read '" + prefs("unreadable preferences") +
             "': read " + prefs("unreadable preferences") + ": a directory, not a regular file",
         {}, [](const fs::path& store) { fs::create_directories(store / "inside"); }},
        {"a final save that fails", {"--seconds", "0.1", "--set-int", "HightScore=70"}, 1,
         R"({"frame":6,"time":0.1,"event":"end","reason":"seconds","exit":1})",
         "outrider run: cannot save the preferences '" + prefs("a final save that fails") + "': replace " +
             prefs("a final save that fails") + ": it is read-only (mode 0444)",
         {R"("level":"error","message":"prefs: cannot save)"},
         [](const fs::path& store) {
             // prefs names a path and creates no folder, so the parent has to exist before the
             // file can be written.
             fs::create_directories(store.parent_path());
             std::ofstream(store) << "ints:\n  HightScore: 5\n";
             // Read-only for everyone, which makes the save fail. The folder stays writable, so
             // the fixture can delete the file afterwards.
             fs::permissions(store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The store is named after the row, so a prepared folder or a read-only file affects that
        // row alone.
        if (row.prepare) row.prepare(prefs(row.name));
        std::vector<std::string> args = {"run", "--format", "jsonl", "--prefs", prefs(row.name)};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const CliResult result = run_outrider(args);
        EXPECT_EQ(result.code, row.code) << result.err;
        ASSERT_FALSE(result.out.empty());
        // If the output is a single line, rfind gives npos, and npos + 1 wraps to 0, so the whole
        // output is taken.
        const std::string last = result.out.substr(result.out.rfind('\n', result.out.size() - 2) + 1);
        EXPECT_NE(last.find(row.end), std::string::npos) << last;
        // Holds only if the output ends with a line end. For "a\nb\n" both sides are 2; for "a\nb"
        // the left side is 2 and the right side 1.
        EXPECT_EQ(std::count(result.out.begin(), result.out.end() - 1, '\n') + 1,
                  std::count(result.out.begin(), result.out.end(), '\n'));
        if (row.error.empty()) {
            EXPECT_TRUE(result.err.empty()) << result.err;
        } else {
            EXPECT_NE(result.err.find(row.error), std::string::npos) << result.err;
        }
        for (const std::string& part : row.logged) EXPECT_NE(result.out.find(part), std::string::npos) << part;
    }
    EXPECT_TRUE(fs::is_directory(prefs("unreadable preferences") + "/inside")) << "left as it was";
    // The score of 70 must not reach the file: a failed save leaves the old contents whole.
    std::ifstream kept(prefs("a final save that fails"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "ints:\n  HightScore: 5\n");
}

// Zero is a real limit and not a missing one. The first scene is asked for but not reported as
// loaded, and the two traces differ in the reason alone.
TEST_F(CliTest, NoFramesAndNoSecondsAgreeThatNoFrameRuns) {
    const CliResult frames = run_outrider({"run", "--prefs", "", "--format", "jsonl", "--frames", "0"});
    const CliResult seconds = run_outrider({"run", "--prefs", "", "--format", "jsonl", "--seconds", "0"});
    ASSERT_EQ(frames.code, 0) << frames.err;
    ASSERT_EQ(seconds.code, 0) << seconds.err;
    const std::string before_end = R"({"frame":0,"time":0,"event":"scene.load","name":"Splash"})" "\n";
    EXPECT_EQ(frames.out, before_end + R"({"frame":0,"time":0,"event":"end","reason":"frames","exit":0})" "\n");
    EXPECT_EQ(seconds.out, before_end + R"({"frame":0,"time":0,"event":"end","reason":"seconds","exit":0})" "\n");
}

TEST_F(CliTest, ATraceThatCannotBeWrittenFailsTheCommand) {
    // Standard output as on a full disk: nothing it is given is written.
    struct FullOutput : std::streambuf {
        // The buffer has no space of its own, so each character arrives here, and the returned
        // end-of-file makes the stream report a failure.
        int_type overflow(int_type) override { return traits_type::eof(); }
    } full;
    const std::string recording = (dir / "short.rec").string();
    // Recorded first with working output, so that the replay below fails on its trace and not on
    // its input.
    ASSERT_EQ(run_outrider({"run", "--prefs", "", "--frames", "10", "--record", recording}).code, exit_ok);
    const std::vector<std::vector<std::string>> commands = {
        {"run", "--prefs", "", "--frames", "10"},
        {"run", "--scenario", testing_support::test_data("scenario/drive.yaml").string()},
        {"replay", recording, "--format", "jsonl"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[1]);
        // argv holds pointers into the strings of command, which outlive the call.
        std::vector<const char*> argv{"outrider"};
        for (const std::string& arg : command) argv.push_back(arg.c_str());
        std::ostream out(&full);
        std::ostringstream err;
        // run_cli is called directly because it takes the output stream to use. The message still
        // gets through, as err is a separate stream.
        EXPECT_EQ(run_cli(static_cast<int>(argv.size()), argv.data(), out, err), exit_failure);
        EXPECT_EQ(err.str(), "outrider " + command[0] + ": cannot write the trace: the output is closed or full\n");
    }
}

TEST_F(CliTest, AScenarioEndsItsTraceWithTheExitCodeItsChecksGive) {
    // A loaded scene occurs in the run and a quit does not, so the same run passes once and fails
    // once. Both end at frame 10, which is 0.5 s at 20 frames a second, with the reason seconds.
    const struct {
        const char* expectation;
        int code;
    } cases[] = {{"{ event: scene.loaded }", exit_ok}, {"{ event: quit }", exit_failure}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectation);
        const fs::path file = dir / "scenario.yaml";
        std::ofstream(file) << "fps: 20\nseconds: 0.5\nexpect:\n  - " << c.expectation << "\n";
        const CliResult run = run_outrider({"run", "--scenario", file.string(), "--format", "jsonl"});
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_TRUE(run.out.ends_with(R"({"frame":10,"time":0.5,"event":"end","reason":"seconds","exit":)" +
                                      std::to_string(c.code) + "}\n"))
            << run.out.substr(run.out.size() - 200);
    }
}

TEST_F(CliTest, RunsAreDeterministicAndStoreTheirPreferences) {
    // The score starts at 42 and gets 8 more at 0.5 s, which gives the 50 expected in the label
    // and in the file.
    const std::vector<std::string> args = {"--seconds", "1", "--format", "jsonl", "--clock", "2026-03-01T08:00:00",
                                           "--set-int", "HightScore=42", "--call", "0.5:ScoreManager.AddScore=8"};
    // The two runs get stores of their own, so nothing the first one saved can reach the second
    // and the outputs can be compared whole.
    auto run_in = [&](const std::string& name) {
        std::vector<std::string> all = {"run", "--prefs", prefs(name)};
        all.insert(all.end(), args.begin(), args.end());
        return run_outrider(all);
    };
    const CliResult first = run_in("one");
    const CliResult second = run_in("two");
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find(R"("event":"text","path":"/Canvas/Coins/CoinText","value":"50")"), std::string::npos)
        << first.out;
    std::ifstream stored(prefs("one"));
    std::stringstream text;
    text << stored.rdbuf();
    EXPECT_NE(text.str().find("HightScore: 50"), std::string::npos) << text.str();
}

TEST_F(CliTest, CheckAndInspectReadTheContent) {
    const CliResult check = run_outrider({"check"});
    EXPECT_EQ(check.code, 0) << check.err;
    const CliResult inspect = run_outrider({"inspect", "MainMenu"});
    EXPECT_EQ(inspect.code, 0) << inspect.err;
    EXPECT_NE(inspect.out.find("scoreText: /Canvas/Coins/CoinText"), std::string::npos) << inspect.out;

    fs::create_directories(dir / "broken" / "scenes");
    std::ofstream(dir / "broken" / "build.yaml") << "scenes: [Bad]\n";
    // ScoreManager lacks its required scoreText here, and the list in languages.yaml below is not
    // closed. Both have to be reported in one pass. The position 3:7 is the third line, at the
    // first letter of the component's name.
    std::ofstream(dir / "broken" / "scenes" / "Bad.yaml") << "- name: Wallet\n  components:\n    - ScoreManager\n";
    fs::create_directories(dir / "broken" / "localization");
    std::ofstream(dir / "broken" / "localization" / "languages.yaml") << "[English\n";
    const CliResult broken = run_outrider({"check", "--content", (dir / "broken").string()});
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("Bad.yaml:3:7: /Wallet: ScoreManager.scoreText: expected"), std::string::npos)
        << broken.err;
    EXPECT_NE(broken.err.find("languages.yaml:"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("2 content errors"), std::string::npos) << broken.err;
}

TEST_F(CliTest, DescribeAndInspectAsJson) {
    struct Row {
        std::vector<std::string> args;
        int code;
        std::vector<std::string> shown;  // in the output, or on stderr for a failure
    };
    // Scoremanager differs from ScoreManager in case alone. It is refused with a suggestion and
    // exit code 2, and its text is looked for on standard error, where the other rows use standard
    // output.
    const Row rows[] = {
        {{"describe"},
         0,
         {"\nScoreManager  ", "  The commando coin balance of the current scene, stored between scenes\n",
          "\nGraphicsHigh  ", "  The high-quality button's picture: lit while the engine's quality level is 5\n",
          "\nText  ", "  A UI label\n"}},
        {{"describe", "WaveSpawner"},
         0,
         {"WaveSpawner\n  Spawns a mission's waves of enemies at random spawn points, one wave after another\n",
          "timeBetweenWaves: a finite number within the float range  = 5  — seconds of countdown before each wave\n"}},
        {{"describe", "ScoreManager"},
         0,
         {"scoreText: the path of an object with the component  (required)  — the Text that shows the coins\n",
          "score: a 32-bit integer  = 0  — ", "AddScore(an int)  — adds coins\n", "UpdateScore()  — ",
          "callbacks: update, awake, start"}},
        {{"describe", "GraphicsLensFlares"},
         0,
         {"GraphicsLensFlares : GraphicsIndicator", "onSprite: the name of a sprite", "Check()"}},
        {{"describe", "Scoremanager"}, 2, {"no component class 'Scoremanager' (did you mean ScoreManager?)"}},
        {{"inspect", "MainMenu", "--format", "json"},
         0,
         {R"("path": "/Menu")", R"("class": "MenuManager")", R"("call": "MenuManager.LoadScene",)",
          R"("arg": "MiddleEast")"}},
    };
    for (const Row& row : rows) {
        const CliResult result = run_outrider(row.args);
        SCOPED_TRACE(row.args.back());
        EXPECT_EQ(result.code, row.code) << result.err;
        for (const std::string& text : row.shown)
            EXPECT_NE((row.code == 0 ? result.out : result.err).find(text), std::string::npos) << text;
    }
}

// Every error of every file, and the terms a language lacks.
TEST_F(CliTest, CheckReportsEveryErrorOfEveryFile) {
    const fs::path content = dir / "many";
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "localization");
    std::ofstream(content / "build.yaml") << "scenes: [One, Two]\n";
    std::ofstream(content / "scenes" / "One.yaml") << "- name: A\n  components:\n    - Txt\n"
                                                      "- name: B\n  components:\n    - Text: { text: 1, colour: red }\n";
    std::ofstream(content / "scenes" / "Two.yaml") << "- name: C\n  components:\n"
                                                      "    - Text\n    - LocalizedText: { term: hello }\n";
    std::ofstream(content / "localization" / "languages.yaml") << "languages: [English, Spanish]\n";
    std::ofstream(content / "localization" / "English.yaml") << "hello: Hello\n";
    // The term hello is in English but not here, which is the third error. That English has no bye
    // is not counted, as the total of 3 shows.
    std::ofstream(content / "localization" / "Spanish.yaml") << "bye: Adios\n";
    const CliResult check = run_outrider({"check", "--content", content.string()});
    EXPECT_EQ(check.code, 1);
    for (const char* expected : {"One.yaml:3:7: /A: expected a registered component class, got 'Txt' (did you mean Text?)",
                                 "One.yaml:6:24: /B: Text.colour: expected a field of Text (text, font_size, alignment), got 'colour'",
                                 "Two.yaml: /C: LocalizedText.term: 'hello' is not in Spanish.yaml", "3 content errors"})
        EXPECT_NE(check.err.find(expected), std::string::npos) << expected << "\n" << check.err;
}

TEST_F(CliTest, ALoopOfLinksUnderTemplatesIsAContentErrorNotACrash) {
    const fs::path content = dir / "looped";
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "templates");
    std::ofstream(content / "build.yaml") << "scenes: [A]\n";
    std::ofstream(content / "scenes" / "A.yaml") << "- name: A\n";
    // The targets are relative, so each link resolves to the other inside templates, and following
    // them never reaches a file. A link can be made before its target exists.
    fs::create_symlink("second.yaml", content / "templates" / "first.yaml");
    fs::create_symlink("first.yaml", content / "templates" / "second.yaml");
    const CliResult result = run_outrider({"check", "--content", content.string()});
    EXPECT_EQ(result.code, 1);
    // Named by the link the listing came to first, whichever of the two that is.
    const auto named = [&](const char* link) {
        return result.err.find((content / "templates" / link).string() +
                               ": cannot be read: Too many levels of symbolic links\n1 content error\n") !=
               std::string::npos;
    };
    EXPECT_TRUE(named("first.yaml") || named("second.yaml")) << result.err;
}

}  // namespace
