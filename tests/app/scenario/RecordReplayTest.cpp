// A run recorded through the command line replays identically; a recording
// changed afterwards is caught at the first checkpoint that differs, with
// what differs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/Cli.h"
#include "app/scenario/Scenario.h"
#include "app/scenario/ScenarioRun.h"
#include "tests/CliRun.h"
#include "tests/FileSizeLimit.h"
#include "tests/TestRuntime.h"

namespace {

namespace fs = std::filesystem;

using testing_support::CliResult;
using testing_support::run_outrider;

std::string read(const fs::path& file) { return testing_support::file_text(file); }

struct RecordReplayTest : ::testing::Test {
    // The folder is made before each test and removed with all it holds afterwards, so no
    // recording carries over to the next test.
    RecordReplayTest() { fs::create_directories(dir); }
    ~RecordReplayTest() override { fs::remove_all(dir); }

    // A front-end session: coins from a video, a weapon bought, the mission
    // entered, a look drag held for half a second and a bound method called.
    void record() {
        // At 30 frames a second a press at 1 s falls on frame 30 and one at 3.5 s on frame 105.
        // The axis starts at frame 135 and goes back to zero 15 frames later, at 150, the frame of
        // the call. Six seconds run from frame 0 to 180, which makes 181 frames.
        const CliResult run = run_outrider({"run",
                                            "--prefs",
                                            (dir / "prefs.yaml").string(),
                                            "--fps",
                                            "30",
                                            "--seconds",
                                            "6",
                                            "--clock",
                                            "2026-05-01T09:00:00",
                                            "--ads",
                                            "video.rewardedVideo=finished",
                                            "--press",
                                            "1:/Canvas/Missions/MiddleEast",
                                            "--press",
                                            "2:/Canvas/FreeCoins",
                                            "--press",
                                            "3:/Canvas/Next",
                                            "--press",
                                            "3.5:/Canvas/Buy",
                                            "--press",
                                            "4:/Canvas/Play",
                                            "--axis",
                                            "4.5:Mouse X=0.5@0.5",
                                            "--call",
                                            "5:ScoreManager.AddScore=100",
                                            "--record",
                                            recording.string(),
                                            "--format",
                                            "jsonl"});
        // Leaves only this helper when the run failed; the calling test goes on.
        ASSERT_EQ(run.code, 0) << run.err;
        recorded_trace = run.out;
    }
    CliResult replay(const fs::path& file) const { return run_outrider({"replay", file.string()}); }
    // The recording with `from` replaced by `to` once.
    fs::path tampered(const std::string& from, const std::string& to) const {
        // Replaces the first occurrence only, and writes the same file on each call, so an earlier
        // result is overwritten by the next. Text that is not found is reported as a failure, and
        // the recording is then copied unchanged.
        std::string text = read(recording);
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        const fs::path file = dir / "tampered.rec";
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the path is handed to a replay.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    fs::path dir = fs::temp_directory_path() / ("outrider-record-" + std::to_string(::getpid()));
    // Built from `dir`, so it has to be declared after it.
    fs::path recording = dir / "session.rec";
    std::string recorded_trace;
};

// The lines of `trace` but those of saving the preferences file (a replay
// keeps them in memory) and of how the command ended.
std::string without_saves_and_end(const std::string& trace) {
    // Filters both traces the same way before they are compared. A replay's output also closes
    // with its "identical" line, which a recorded run does not have, so that goes too.
    std::istringstream in(trace);
    std::string kept, line;
    while (std::getline(in, line))
        if (line.find(R"("event":"prefs.saved")") == std::string::npos &&
            line.find(R"("event":"end")") == std::string::npos && !line.starts_with("identical"))
            kept += line + '\n';
    return kept;
}

TEST_F(RecordReplayTest, ARecordedRunReplaysIdentically) {
    record();
    const std::string text = read(recording);
    // The drag shows up as two inputs, the value at frame 135 and zero at 150. A recording thus
    // holds the release itself, not a duration.
    for (const char* line :
         {R"({"frame":30,"press":"/Canvas/Missions/MiddleEast"})", R"({"frame":135,"axis":"Mouse X=0.5"})",
          R"({"frame":150,"axis":"Mouse X=0"})", R"({"frame":150,"call":"ScoreManager.AddScore=100"})",
          R"({"frames":181,"end":"seconds"})"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    const CliResult run = replay(recording);
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    // The checkpoints lie at frames 59, 119 and 179, one for every 60 frames, and at the last
    // frame, 180.
    EXPECT_EQ(run.out, "identical (181 frames, 4 checkpoints)\n");
    const CliResult traced = run_outrider({"replay", recording.string(), "--format", "jsonl"});
    EXPECT_TRUE(traced.out.ends_with("\nidentical (181 frames, 4 checkpoints)\n")) << traced.out;
    // Stronger than the checkpoints: it would also show a difference that had evened out by the
    // next one.
    EXPECT_EQ(without_saves_and_end(traced.out), without_saves_and_end(recorded_trace))
        << "the same trace, event by event";
    const std::string end = R"({"frame":180,"time":6,"event":"end","reason":"seconds","exit":0})" "\n";
    EXPECT_TRUE(recorded_trace.ends_with(end)) << recorded_trace.substr(recorded_trace.size() - 200);
    // The filter above dropped the end event, so it is compared here on its own.
    EXPECT_TRUE(traced.out.ends_with(end + "identical (181 frames, 4 checkpoints)\n")) << "it ended as recorded";
}

TEST_F(RecordReplayTest, ARecordingThatCannotBeWrittenFailsTheRunWhichStillEndsItsTrace) {
    CliResult run;
    {
        // Room for the set-up, not for the first checkpoint.
        const testing_support::FileSizeLimit full_disk(1024);
        // Run inside the block, so the size limit's object is gone before the results are checked.
        run = run_outrider({"run", "--prefs", "", "--frames", "90", "--record", recording.string(), "--format", "jsonl"});
    }
    EXPECT_EQ(run.code, exit_failure);
    EXPECT_EQ(run.err, "outrider run: cannot write the recording '" + recording.string() + "': File too large\n");
    // Ninety frames at the default 60 a second end at frame 89, and 89/60 is 1.483333. The trace
    // still gets its end event, with the error as its reason.
    EXPECT_TRUE(run.out.ends_with(R"({"frame":89,"time":1.483333,"event":"end","reason":"error","exit":1})"
                                  "\n"))
        << run.out.substr(run.out.size() - 200);
}

TEST_F(RecordReplayTest, ATamperedRecordingIsCaughtAtTheFirstFrameThatDiffers) {
    record();
    // A change is reported at the next checkpoint, not where it was made. The preference set at
    // the start shows at frame 59, the press at 90 shows at 119, and the call at 150 shows at 179,
    // where 100 more points turn 1100 into 1200. The last case changes only how the run ended, so
    // all checkpoints agree and the end itself differs.
    const struct {
        const char* from;
        const char* to;
        const char* report;
    } cases[] = {
        {R"("ints":{})", R"("ints":{"HightScore":5000})",
         "differs at frame 59\n  pref HightScore: recorded \"int 0\", replayed \"int 5000\"\n"
         "  text /Canvas/Coins: recorded \"0\", replayed \"5000\"\n"},
        {R"({"frame":90,"press":"/Canvas/Next"})", R"({"frame":90,"press":"/Canvas/Previous"})",
         "differs at frame 119\n  active /Canvas/Buy: recorded \"false\", replayed \"true\"\n"},
        {R"({"frame":150,"call":"ScoreManager.AddScore=100"})", R"({"frame":150,"call":"ScoreManager.AddScore=200"})",
         "differs at frame 179\n  pref HightScore: recorded \"int 1100\", replayed \"int 1200\"\n"},
        {R"({"frames":181,"end":"seconds"})", R"({"frames":181,"end":"quit"})",
         "differs at frame 180: the recording ended by quit, the replay did not\n"},
    };
    for (const auto& c : cases) {
        const CliResult run = replay(tampered(c.from, c.to));
        // A difference is an exit code of 1 with the report on the standard output, while refused
        // files are reported on the error output.
        EXPECT_EQ(run.code, 1) << c.to;
        EXPECT_EQ(run.out.rfind(c.report, 0), 0u) << c.to << "\n" << run.out;
    }
    const CliResult traced = run_outrider({"replay", tampered(cases[0].from, cases[0].to).string(), "--format", "jsonl"});
    // The replay stops where it differs: frame 59 at 30 a second is 1.966667 s, far short of the
    // recorded six seconds.
    EXPECT_NE(traced.out.find(R"({"frame":59,"time":1.966667,"event":"end","reason":"frames","exit":1})"
                              "\ndiffers at frame 59\n"),
              std::string::npos)
        << traced.out.substr(traced.out.size() - 300);
}

TEST_F(RecordReplayTest, AFileThatIsNoRecordingOrOtherContentIsRefused) {
    record();
    const CliResult broken = replay(tampered(R"({"frame":30,"press")", R"({"frame":30,"pres")"));
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("tampered.rec:2: expected an input (press, call, axis, ads or autopilot)"),
              std::string::npos)
        << broken.err;
    // Puts a 0 in front of the recorded hash, so it cannot match the content; the message quotes
    // it from that digit on.
    const CliResult other = replay(tampered(R"("content_hash":")", R"("content_hash":"0)"));
    EXPECT_EQ(other.code, 1);
    EXPECT_NE(other.err.find(") is not the recorded content (0"), std::string::npos) << other.err;
}

TEST_F(RecordReplayTest, ARecordingIsReadOnlyAsARegularFileWithinItsBounds) {
    const fs::path fifo = dir / "fifo.rec";
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a replay
    // that did not check the file's kind first would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = dir / "huge.rec";
    // The comma creates the file and then yields its path, as resizing needs a file that exists.
    // The size is 67,108,864 bytes plus one, just past the bound.
    fs::resize_file((std::ofstream(huge), huge), (64u << 20) + 1);  // sparse: no disk taken
    const fs::path long_line = dir / "long-line.rec";
    std::ofstream(long_line) << "{\"recording\":1}\n" << std::string((1u << 20) + 1, ' ') << "\n";
    // What is no file to read is refused before the replay starts (exit 3);
    // a file past the bounds, as the reading finds it.
    const struct {
        fs::path file;
        int code;
        std::string error;
    } cases[] = {
        {fifo, 3, "cannot read '" + fifo.string() + "': not a regular file"},
        {"/dev/zero", 3, "cannot read '/dev/zero': not a regular file"},
        {huge, 1, huge.string() + ": cannot read the recording: more than 67108864 bytes"},
        {long_line, 1, long_line.string() + ": cannot read the recording: line 2 has more than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        const CliResult run = replay(c.file);
        EXPECT_EQ(run.code, c.code) << c.file;
        // The whole error output is compared, so anything printed beside the one message fails as
        // well.
        EXPECT_EQ(run.err, "outrider replay: " + c.error + "\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(RecordReplayTest, ARecordingWhoseContentCannotBeReplayedAsWrittenIsRefusedAtItsLine) {
    record();
    const struct {
        const char* from;
        const char* to;
        const char* error;  // after "tampered.rec:"
    } cases[] = {
        {R"({"frames":181,"end")", R"({"frames":100,"end")",
         "14: the end claims 100 frames, but the recording has frame 180"},
        {R"({"frames":181,"end")", R"({"frames":242,"end")",
         "14: the end claims 242 frames, more than a checkpoint interval (60) past the last checkpoint at frame 180"},
        {R"({"frames":181,"end")", R"({"frames":1000000000000000,"end")",
         "14: \"frames\" is from 0 to 1000000000000, got 1000000000000000"},
        {R"({"frame":30,"press")", R"({"frame":9223372036854775807,"press")",
         "2: \"frame\" is from 0 to 999999999999, got 9223372036854775807"},
        {R"({"frame":30,"press")", R"({"frame":18446744073709551615,"press")",
         "2: \"frame\" is from 0 to 999999999999, got 18446744073709551615"},
        {R"("ints":{})", R"("ints":{"HightScore":4294967296})",
         "1: the int preference \"HightScore\" is not a 32-bit integer, got 4294967296"},
        {R"("ints":{})", R"("ints":{"HightScore":-2147483649})",
         "1: the int preference \"HightScore\" is not a 32-bit integer, got -2147483649"},
        {R"("fps":30)", R"("fps":0)", "1: \"fps\" is a frame rate from 1 to 1000, or -1 for the default, got 0"},
        {R"("fps":30)", R"("fps":-2)", "1: \"fps\" is from -1 to 1000, got -2"},
        {R"("checkpoint_every":60)", R"("checkpoint_every":4294967356)",
         "1: \"checkpoint_every\" is from 1 to 1000000000, got 4294967356"},
    };
    for (const auto& c : cases) {
        const CliResult run = replay(tampered(c.from, c.to));
        EXPECT_EQ(run.code, 1) << c.to;
        // Nothing on the standard output: the recording is refused before a result or a trace is
        // printed.
        EXPECT_EQ(run.out, "") << c.to;
        EXPECT_NE(run.err.find("tampered.rec:" + std::string(c.error)), std::string::npos) << c.to << "\n" << run.err;
    }
}

TEST_F(RecordReplayTest, IdenticalOnlyWhenEveryCheckpointWasCompared) {
    record();
    // Two checkpoints for frame 179 and none for the last frame: the second can never be compared.
    const CliResult run = replay(tampered(R"({"frame":180,"hash")", R"({"frame":179,"hash")"));
    // Frames 59, 119 and 179 agree, but the second entry for 179 is left over when the replay has
    // moved on. Three of four compared is a failure even though no value differed.
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "differs at frame 179: the recorded checkpoint at frame 179 was never compared (3 of 4 were)\n");
}

// The README's what-if replay, as it is written there: a recording of a
// purchase, replayed over content where the weapon costs less.
TEST_F(RecordReplayTest, AReplayOverChangedContentOnPurposeReportsTheFirstDifference) {
    const CliResult recorded = run_outrider(
        {"run", "--prefs", "", "--fps", "30", "--seconds", "6", "--clock", "2026-05-01T09:00:00", "--ads",
         "video.rewardedVideo=finished", "--press", "1:/Canvas/Missions/MiddleEast", "--press", "2:/Canvas/FreeCoins",
         "--press", "3:/Canvas/Next", "--press", "3.5:/Canvas/Buy", "--record", recording.string()});
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    const fs::path cheaper = dir / "cheaper";
    // Works on a copy, so the content that the other tests use is not changed.
    fs::copy(OUTRIDER_CONTENT_DIR, cheaper, fs::copy_options::recursive);
    std::string inventory = read(cheaper / "scenes" / "Inventory.yaml");
    const std::string prices = "prices: [0, 1000,";
    // Asserted first, because replacing at a position that was not found would throw.
    ASSERT_NE(inventory.find(prices), std::string::npos);
    inventory.replace(inventory.find(prices), prices.size(), "prices: [0, 900,");
    std::ofstream(cheaper / "scenes" / "Inventory.yaml", std::ios::binary | std::ios::trunc) << inventory;

    // The same replay without the flag is refused, which shows that the flag is what lets other
    // content through.
    const CliResult refused = run_outrider({"replay", recording.string(), "--content", cheaper.string()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("is not the recorded content"), std::string::npos) << refused.err;
    const CliResult what_if =
        run_outrider({"replay", recording.string(), "--content", cheaper.string(), "--changed-content"});
    EXPECT_EQ(what_if.code, 1);
    // The purchase at 3.5 s is frame 105, so the checkpoint at 119 is the first to see it. From
    // 2000 coins, a price of 1000 leaves 1000 and one of 900 leaves 1100.
    EXPECT_EQ(what_if.out,
              "differs at frame 119\n"
              "  pref HightScore: recorded \"int 1000\", replayed \"int 1100\"\n"
              "  text /Canvas/Coins: recorded \"1000\", replayed \"1100\"\n");
    // The flag alone makes no difference: over the recorded content the replay is still identical.
    const CliResult same = run_outrider({"replay", recording.string(), "--changed-content"});
    EXPECT_EQ(same.out, "identical (181 frames, 4 checkpoints)\n") << same.err;
}

TEST_F(RecordReplayTest, AScenarioRecordsItsAdSettingsAndAutopilotSwitchesAsInputs) {
    const fs::path file = dir / "switches.yaml";
    // At 20 frames a second, 0.5 s is frame 10 and 1 s is frame 20. The third step has no time of
    // its own; it waits for the Inventory scene, which the press at frame 20 leads to.
    std::ofstream(file) << "fps: 20\nseconds: 2\nsteps:\n"
                           "  - { at: 0.5, autopilot: on }\n"
                           "  - { at: 0.5, ads: video.rewardedVideo=finished }\n"
                           "  - { after: { event: scene.loaded, name: Inventory }, autopilot: off }\n"
                           "  - { at: 1, press: /Canvas/Missions/MiddleEast }\n";
    ScenarioRunOptions options;
    options.record = dir / "switches.rec";
    const ScenarioOutcome outcome = run_scenario(read_scenario(file), testing_support::game_classes(), options);
    ASSERT_FALSE(outcome.error) << *outcome.error;
    const std::string text = read(*options.record);
    // The step that waited for an event is recorded at the frame where it took effect, 21, so the
    // replay needs no waiting rule, just frame numbers.
    for (const char* line :
         {R"({"frame":10,"autopilot":"on"})", R"({"frame":10,"ads":"video.rewardedVideo=finished"})",
          R"({"frame":20,"press":"/Canvas/Missions/MiddleEast"})", R"({"frame":21,"autopilot":"off"})"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    const CliResult run = replay(*options.record);
    // Two seconds are frames 0 to 40. That is short of the first regular checkpoint at 59, so the
    // one at the last frame is the only one.
    EXPECT_EQ(run.out, "identical (41 frames, 1 checkpoints)\n") << run.err;
}

}  // namespace
