/*
 * Drives a LiveSession as a live front end would: it takes inputs between frames, turns wall-clock
 * time into fixed frames, and quits. The central rule is that a live session is as reproducible as
 * a scripted one, so traces are compared line by line with a command-line run, with a differently
 * sliced session and with a replayed recording. Other tests make saving or recording fail and
 * expect the failure in the result of quit and in the trace's end line. The last ones check that
 * bad arguments and options are refused before a game starts.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Cli.h"
#include "app/live/LiveSession.h"
#include "engine/platform/DeviceClock.h"
#include "tests/CliRun.h"
#include "tests/FileSizeLimit.h"
#include "tests/TestRuntime.h"

namespace {

namespace fs = std::filesystem;

// The fixed clock keeps the date out of the comparisons, so two sessions with the same inputs can
// produce the same trace. Without a scene the session starts at the splash, which reach_main_menu
// relies on.
RunOptions options(std::optional<std::string> scene = std::nullopt) {
    RunOptions made;
    made.content = testing_support::game_content();
    made.clock = engine::DeviceClock::ticks_of(2026, 1, 1, 12, 0, 0);
    made.scene = std::move(scene);
    return made;
}

std::vector<std::string> json_lines(const LiveSession& session) {
    std::vector<std::string> lines;
    for (const TraceLines::Line* line : session.trace().since(0)) lines.push_back(line->json);
    return lines;
}

// The comparison is a bool, so a matching line adds 1 and another adds 0.
std::size_t count_events(const LiveSession& session, std::string_view name) {
    std::size_t found = 0;
    for (const TraceLines::Line* line : session.trace().since(0)) found += line->event == name;
    return found;
}

// The splash hands over to the main menu after 0.2 s; 30 frames are enough.
void reach_main_menu(LiveSession& session) {
    for (int frame = 0; frame < 30; ++frame) session.step();
    // An ASSERT leaves only this helper, so after a failure the calling test still goes on.
    ASSERT_EQ(session.snapshot().scene, "MainMenu");
}

TEST(LiveSessionTest, AnInputTakenBetweenFramesIsTheScriptedInputOfTheNextFrame) {
    LiveSession live(options());
    reach_main_menu(live);
    char at[32];
    // reach_main_menu has run 30 frames at 60 a second, so the next frame is at 0.5 s. Both inputs
    // below are scripted for that time in the command-line run.
    const auto end = std::to_chars(at, at + sizeof at, 30.0 / 60.0).ptr;
    live.press("/Canvas/Armory");
    live.set_axis(engine::InputAxis::horizontal, 0.5f);
    for (int frame = 0; frame < 30; ++frame) live.step();
    EXPECT_EQ(live.snapshot().scene, "Inventory");

    // to_chars writes no terminating zero, so the string is built from the two ends of the written
    // range.
    const std::string time(at, end);
    // 60 frames match the 30 to the menu plus the 30 after the press, and the clock is the same
    // moment that options() sets. A difference in either would make the traces differ.
    const testing_support::CliResult run = testing_support::run_outrider({"run",
                                                                          "--frames", "60",
                                                                          "--format", "jsonl",
                                                                          "--prefs",  "",
                                                                          "--clock",  "2026-01-01T12:00:00",
                                                                          "--press",  time + ":/Canvas/Armory",
                                                                          "--axis",   time + ":Horizontal=0.5"});
    ASSERT_EQ(run.code, exit_ok) << run.err;
    std::vector<std::string> scripted;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) scripted.push_back(line);
    scripted.pop_back();  // the run's end
    // The live session has not quit, so its trace holds no end line; that is why the scripted
    // run's last line had to go first.
    EXPECT_EQ(json_lines(live), scripted);
}

TEST(LiveSessionTest, TheSameFramesRunHoweverTheWallClockIsSliced) {
    LiveSession coarse(options());
    LiveSession fine(options());
    // Both loops add up to one second, or 60 frames, but no slice is a whole number of frames:
    // 0.125 s is 7.5 and 0.01 s is 0.6. The remainder has to carry over, or the coarse session
    // would stop at 56 and the fine one at 0.
    for (int slice = 0; slice < 8; ++slice) coarse.advance(0.125);
    for (int slice = 0; slice < 100; ++slice) fine.advance(0.01);
    EXPECT_EQ(coarse.frames_run(), 60);
    EXPECT_EQ(fine.frames_run(), 60);
    EXPECT_EQ(json_lines(coarse), json_lines(fine));
}

TEST(LiveSessionTest, SpeedPauseAndStallsDecideHowManyFramesRun) {
    struct Case {
        double speed;
        double wall_seconds;
        int frames;
    };
    // Frames are wall seconds times 60 times the speed, rounded down, after both factors are
    // limited. Speed 0.1 counts as 0.25, so 0.2 s gives 3 frames; speed 100 counts as 8, so 0.01 s
    // gives 4.8 and 4 run; a stall of 10 s counts as 0.25 s and gives 15.
    const std::vector<Case> cases = {
        {1.0, 0.1, 6},                                    // 60 fps
        {2.0, 0.1, 12},   {0.25, 0.2, 3}, {0.1, 0.2, 3},  // below the slowest speed: 0.25x
        {100.0, 0.01, 4},                                 // above the fastest: 8x
        {1.0, 10.0, 15},                                  // a stall is made up for a quarter of a second at most
    };
    for (const Case& c : cases) {
        // A new session for each case, so no part of a frame left over from one case reaches the
        // next.
        LiveSession session(options());
        session.set_speed(c.speed);
        EXPECT_EQ(session.advance(c.wall_seconds), c.frames)
            << "speed " << c.speed << " for " << c.wall_seconds << " s";
    }
    LiveSession session(options());
    session.set_paused(true);
    // Pausing stops advance but not step, which still runs exactly one frame.
    EXPECT_EQ(session.advance(1.0), 0);
    session.step();
    EXPECT_EQ(session.frames_run(), 1);
    session.set_paused(false);
    // The second spent paused is not made up later: 0.05 s gives its own 3 frames.
    EXPECT_EQ(session.advance(0.05), 3);
}

TEST(LiveSessionTest, RestartAutopilotAndQuitAreTracedAndQuitSavesThePreferences) {
    const fs::path dir = fs::temp_directory_path() / ("outrider-live-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    RunOptions with_file = options();
    with_file.prefs_file = dir / "prefs.yaml";
    {
        LiveSession session(with_file);
        reach_main_menu(session);
        session.restart();
        session.set_autopilot(true);
        session.step();
        session.step();
        EXPECT_EQ(count_events(session, "scene.loaded"), 3u);  // the splash, the menu and the menu again
        EXPECT_EQ(count_events(session, "autopilot"), 1u);
        EXPECT_FALSE(session.over());
        EXPECT_EQ(session.quit(), std::nullopt);
        EXPECT_TRUE(session.over());
        // Quitting again is harmless: it gives the same answer and adds no second end line.
        EXPECT_EQ(session.quit(), std::nullopt);
        EXPECT_EQ(count_events(session, "end"), 1u);
        EXPECT_NE(session.trace().tail(1).front()->json.find(R"("event":"end","reason":"quit","exit":0)"),
                  std::string::npos);
        session.step();
        // 30 frames to the menu and the two steps after the restart make 32; the step after the
        // quit adds none.
        EXPECT_EQ(session.frames_run(), 32);  // nothing runs once over
    }
    std::ifstream saved(dir / "prefs.yaml");
    std::stringstream text;
    text << saved.rdbuf();
    // The test creates no preferences file and sets no preference, so this key can only have been
    // written by the session.
    EXPECT_NE(text.str().find("AdsRemoved"), std::string::npos);
    fs::remove_all(dir);
}

TEST(LiveSessionTest, AFailedSaveFailsTheQuitAndEveryLaterOne) {
    const fs::path dir = fs::temp_directory_path() / ("outrider-live-unsaved-" + std::to_string(::getpid()));
    // A store someone made read-only on purpose is not replaced.
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.yaml") << "ints:\n  B: 2\n";
    fs::permissions(dir / "prefs.yaml", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RunOptions with_file = options();
    with_file.prefs_file = dir / "prefs.yaml";
    // Sets a preference the file lacks, so what the session holds differs from what is stored.
    with_file.set_ints = {{"A", 1}};
    LiveSession session(with_file);
    session.step();
    const auto problem = session.quit();
    ASSERT_NE(problem, std::nullopt);
    EXPECT_NE(problem->find("cannot save the preferences '" + with_file.prefs_file.string() + "'"), std::string::npos)
        << *problem;
    // The failure is remembered: a later quit must not report success, and it must not write
    // another end line either.
    EXPECT_EQ(session.quit(), problem);
    EXPECT_EQ(count_events(session, "end"), 1u);
    fs::remove_all(dir);
}

TEST(LiveSessionTest, ARecordedSessionReplaysIdentically) {
    const fs::path dir = fs::temp_directory_path() / ("outrider-live-rec-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    RunOptions recorded = options();
    recorded.record = dir / "session.rec";
    {
        LiveSession session(recorded);
        reach_main_menu(session);
        session.set_autopilot(true);
        session.press("/Canvas/Armory");
        session.set_axis(engine::InputAxis::mouse_x, 0.25f);
        // 20 slices of 0.05 s are one second, so the recording has frames driven by advance as
        // well as by step.
        for (int slice = 0; slice < 20; ++slice) session.advance(0.05);
        // While recording, a restart is refused with a message, because the replay could not
        // repeat it.
        EXPECT_NE(session.restart(), std::nullopt);  // not an input a recording keeps
        // Letting go of the axis is an input as well, so the replay has to reproduce the change
        // back to zero.
        session.set_axis(engine::InputAxis::mouse_x, 0.0f);
        session.step();
        EXPECT_EQ(session.quit(), std::nullopt);
        EXPECT_EQ(session.recording(), std::nullopt);
    }
    const std::string file = (dir / "session.rec").string();
    // argv only points into `file`, so that string has to outlive the call to run_cli.
    const char* argv[] = {"outrider", "replay", file.c_str()};
    std::ostringstream out, err;
    EXPECT_EQ(run_cli(3, argv, out, err), exit_ok) << out.str() << err.str();
    EXPECT_NE(out.str().find("identical"), std::string::npos) << out.str();
    fs::remove_all(dir);
}

// A recording is secondary to the game: when a write fails, the recording ends, the session keeps
// its frames and scene, and the reason waits in problem() until quit returns it.
TEST(LiveSessionTest, ARecordingThatCannotBeWrittenStopsWhileTheGameGoesOnAndTheQuitFails) {
    const fs::path dir = fs::temp_directory_path() / ("outrider-live-full-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "session.rec";
    RunOptions recorded = options();
    recorded.record = file;
    LiveSession session(recorded);
    {
        // Room for the set-up, not for the first checkpoint.
        const testing_support::FileSizeLimit full_disk(fs::file_size(file) + 64);
        // The limit holds only within this block, so the quit below fails because of the
        // remembered problem and not because of a new failed write.
        for (int frame = 0; frame < 90; ++frame) session.step();
    }
    EXPECT_EQ(session.frames_run(), 90);
    EXPECT_FALSE(session.over());
    EXPECT_EQ(session.recording(), std::nullopt);
    // The ending is the system's text for EFBIG, the error of a write past the file size limit.
    const std::string why = "cannot write the recording '" + file.string() + "': File too large";
    EXPECT_EQ(session.problem(), why);
    EXPECT_EQ(session.snapshot().scene, "MainMenu");
    EXPECT_EQ(session.quit(), why);
    // The end line carries exit 1 although the player quit normally, so the trace shows the
    // failure too.
    EXPECT_NE(session.trace().tail(1).front()->json.find(R"("event":"end","reason":"quit","exit":1)"),
              std::string::npos);
    fs::remove_all(dir);
}

TEST(LiveSessionTest, ARecordingGoesIntoTheFileItWasGivenOpenNotWhatTheNameBecameSince) {
    const fs::path folder = fs::temp_directory_path() / ("outrider-live-into-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "session.rec";
    // O_EXCL makes the open fail if the name already exists, so the descriptor is sure to belong
    // to a file created here. It stays tied to that file through the rename below.
    engine::FileDescriptor made(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    ASSERT_TRUE(made.open());
    // Between the create and the recording, the name comes to point at another file of the user's.
    fs::rename(file, folder / "made.rec");
    std::ofstream(folder / "victim.txt") << "the user's own file\n";
    fs::create_symlink(folder / "victim.txt", file);
    {
        RunOptions recorded = options("MainMenu");
        recorded.record = file;
        // The session takes over the descriptor. recorded.record still holds the path, which now
        // leads through the link to victim.txt, so opening it by name would write into the wrong
        // file.
        LiveSession live(recorded, std::move(made));
        for (int frame = 0; frame < 10; ++frame) live.step();
        EXPECT_EQ(live.quit(), std::nullopt);
    }
    std::ifstream victim(folder / "victim.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "the user's own file\n");
    std::ifstream recording(folder / "made.rec");
    std::string first;
    std::getline(recording, first);
    // Finding the text at position 0 means that the line starts with it: the recording landed in
    // the renamed file.
    EXPECT_EQ(first.rfind("{\"recording\":1", 0), 0u) << first;
    fs::remove_all(folder);
}

TEST(LiveSessionTest, TheLiveCommandsRefuseBadArgumentsBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Fragments looked for in the error output. Where only the help hint is given, the test checks
    // that the right command refused the argument, not the exact wording; 70000 is above 65535,
    // the highest port number.
    const std::vector<Case> cases = {
        {{"view", "--scene", "Nowhere"},
         "outrider view: --scene: scene 'Nowhere' is not in the build list (the build: Splash, MainMenu, "
         "Inventory, MiddleEast, VehicleMainMenu, Arena, Town_Highway, Town_Highway_Night, FreeRoam, GreenRuins, "
         "MiddleEastEndless, ShantyTown) (see outrider view --help)"},
        {{"play", "--scene", "Nowhere"},
         "outrider play: --scene: scene 'Nowhere' is not in the build list (the build: Splash, MainMenu, "
         "Inventory, MiddleEast, VehicleMainMenu, Arena, Town_Highway, Town_Highway_Night, FreeRoam, GreenRuins, "
         "MiddleEastEndless, ShantyTown) (see outrider play --help)"},
        {{"view", "--press", "soon:/Canvas/Armory"}, "outrider view: --press expected T:/Path/To/Button"},
        {{"play", "--seconds", "1"}, "(see outrider play --help)"},  // a live game runs until quit
        {{"view", "--port", "70000"}, "(see outrider view --help)"},
    };
    for (const Case& c : cases) {
        // The pointers refer to strings held by the case, which outlives the call.
        std::vector<const char*> argv{"outrider"};
        for (const std::string& arg : c.args) argv.push_back(arg.c_str());
        argv.push_back("--prefs");
        argv.push_back("");
        std::ostringstream out, err;
        EXPECT_EQ(run_cli(static_cast<int>(argv.size()), argv.data(), out, err), exit_bad_arguments) << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

TEST(LiveSessionTest, PlayWithoutATerminalLeavesAnEarlierRecordingAsItWas) {
    // Either stream not being a terminal is enough for play to refuse, so the test is skipped only
    // when both are terminals.
    if (isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0) GTEST_SKIP() << "a terminal would start the game";
    const fs::path dir = fs::temp_directory_path() / ("outrider-live-noterm-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "session.rec";
    // The command is refused for want of a terminal, and that has to happen before the recording
    // file is opened for writing, or this text would be lost.
    std::ofstream(file) << "an earlier recording\n";
    const testing_support::CliResult run =
        testing_support::run_outrider({"play", "--prefs", "", "--record", file.string()});
    EXPECT_EQ(run.code, exit_failure);
    EXPECT_NE(run.err.find("outrider play: needs a terminal"), std::string::npos) << run.err;
    std::ifstream kept(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an earlier recording\n");
    fs::remove_all(dir);
}

TEST(LiveSessionTest, ABadOptionIsRefusedBeforeAnythingRuns) {
    RunOptions bad_scene = options("Nowhere");
    EXPECT_THROW(LiveSession{bad_scene}, std::invalid_argument);
    RunOptions bad_press = options();
    // The path lacks the leading slash that the button paths in the other tests have.
    bad_press.inputs = {{.time = 1.0, .kind = engine::InputKind::press, .text = "Canvas/Armory"}};
    EXPECT_THROW(LiveSession{bad_press}, std::invalid_argument);
    LiveSession session(options());
    // Once a session exists, a bad request comes back as a message and does not throw, so a
    // mistyped call does not end the game.
    EXPECT_NE(session.call("Nothing.at_all"), std::nullopt);
}

}  // namespace
