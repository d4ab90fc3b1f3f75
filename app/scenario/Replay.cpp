/*
 * Runs a recording again and finds the first point where it goes another way. replay builds a
 * runtime from the recorded set-up, then steps it frame by frame, feeding the recorded inputs
 * before each step, while a Checker compares the state at the end of checkpoint frames. Both write
 * to one ReplayReport, and its `identical` turning false is what stops the loop. The order is
 * fixed: ad settings, boot, preferences, checker, first frame. The command around it loads the
 * file and the content, refuses content with another hash unless told otherwise, and prints the
 * report.
 */
#include "app/scenario/Replay.h"

#include <memory>

#include "app/Cli.h"
#include "app/GameClasses.h"
#include "app/RunSteps.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/Application.h"
#include "engine/runtime/FrameStepper.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/trace/TraceWriters.h"

namespace {

// The most differences one report lists.
constexpr std::size_t most_differences = 20;

// Compares the state where the recorder took it: at the end of the frame,
// from a stepper added at the same point of the run as the recorder's.
class Checker final : public engine::FrameStepper {
public:
    // Keeps references only: the runtime, the recording and the report must live as long as frames
    // are stepped.
    Checker(engine::Runtime& runtime, const Recording& recording, ReplayReport& report)
        : runtime_(runtime), recording_(recording), report_(report) {}

    void end_frame() override {
        const std::int64_t frame = runtime_.time().frame_count();
        // Only the next checkpoint is looked at. One that never matches, such as a second
        // checkpoint for the same frame, holds back those after it, and replay then reports it as
        // never compared.
        if (next_ >= recording_.checkpoints.size() || recording_.checkpoints[next_].frame != frame) return;
        const Checkpoint& point = recording_.checkpoints[next_++];
        // Checkpoints hold only changes, so the full expected state is built up here, before any
        // comparison. Removals come first: a key in both lists ends with its changed value.
        for (const std::string& key : point.gone) expected_.erase(key);
        for (const auto& [key, value] : point.changed) expected_[key] = value;
        if (!report_.identical) return;
        const StateEntries actual = capture_state(runtime_);
        // The hash decides, as it is taken of the state itself; the entries,
        // as text in the file, only say what differs.
        if (state_hash(actual) == point.hash) return;
        report_.identical = false;
        report_.frame = frame;
        report_.differences = compare_states(expected_, actual);
        if (report_.differences.empty()) report_.problem = "the state hash differs from the recorded one";
    }

    // The checkpoints compared so far: all of them, in order, for a replay
    // that may be called identical.
    std::size_t compared() const noexcept { return next_; }

    // The inputs the recording has for `frame`, due as it starts.
    void feed(std::int64_t frame) {
        // The cursor moves past each input once. One for an earlier frame is skipped and not
        // queued late.
        for (; input_ < recording_.setup.inputs.size() && recording_.setup.inputs[input_].frame <= frame; ++input_) {
            const RunInput& recorded = recording_.setup.inputs[input_];
            if (recorded.frame < frame) continue;
            // The loop goes on to the frame's other inputs, so of several problems the last is
            // kept. replay checks the report before it steps the frame.
            if (auto problem = queue_input(runtime_, recorded)) {
                report_.identical = false;
                report_.frame = frame;
                report_.problem = "the recorded " + std::string(engine::to_string(recorded.kind)) + " '" +
                                  recorded.text + "' cannot be fed: " + *problem;
            }
        }
    }

private:
    engine::Runtime& runtime_;
    const Recording& recording_;
    ReplayReport& report_;
    // The recorded state as of the last checkpoint reached, used only to list differences.
    StateEntries expected_;
    // Index of the next checkpoint, and so also the number already compared.
    std::size_t next_ = 0;
    std::size_t input_ = 0;
};

// Can be made empty, unlike Checker itself, so it can sit in the runtime's class state until
// replay fills it.
struct CheckerSlot {
    std::unique_ptr<Checker> checker;
};

// The quotes tell an empty string from no value at all.
std::string shown(const std::optional<std::string>& value) { return value ? "\"" + *value + "\"" : "(none)"; }

// Closes the replay's trace as a run's: a replay that went as recorded ended
// where and why the recording did.
void emit_end(engine::Runtime& runtime, const Recording& recording, const ReplayReport& report) {
    // A failure outranks a quit. The recorded reason replaces this one when all went alike, since
    // a stop by "seconds" cannot be told from the replay itself.
    std::string reason = runtime.failure() ? "error" : runtime.app().quit_requested() ? "quit" : "frames";
    if (report.identical && recording.end) reason = recording.end->reason;
    runtime.trace().emit("end", {{"reason", reason}, {"exit", std::int64_t{report.identical ? 0 : 1}}});
}

}  // namespace

ReplayReport replay(const Recording& recording, const engine::ContentLibrary& content, engine::TraceWriter* trace) {
    const RecordingSetup& setup = recording.setup;
    engine::Runtime runtime(content, runtime_options(setup));
    // Attached before the ad settings and the boot, so the trace can cover them too.
    if (trace != nullptr) runtime.trace().add_writer(*trace);
    ReplayReport report;
    for (const std::string& setting : setup.ads)
        if (auto problem = runtime.ads().configure(setting)) {
            // Nothing has been booted yet: the report keeps frame -1 and 0 frames, but the trace
            // still gets its end.
            report.identical = false;
            report.problem = "the recorded ad setting '" + setting + "' is refused: " + *problem;
            emit_end(runtime, recording, report);
            return report;
        }
    runtime.boot(setup.scene);
    // After the boot, so the first frame finds the recorded values whatever the boot stored under
    // those keys.
    write_preferences(runtime, setup.prefs);
    std::unique_ptr<Checker>& checker = runtime.class_state<CheckerSlot>().checker;
    checker = std::make_unique<Checker>(runtime, recording, report);
    runtime.add_stepper(*checker);

    std::int64_t frames = 0;
    if (recording.end)
        frames = recording.end->frames;
    else {
        // Without an end, the run reached at least its last entry: a checkpoint at 120 and an
        // input at 130 give 131 frames. With neither, no frame is run.
        if (!recording.checkpoints.empty()) frames = recording.checkpoints.back().frame + 1;
        if (!recording.setup.inputs.empty()) frames = std::max(frames, recording.setup.inputs.back().frame + 1);
    }
    std::string ended = "frames";
    while (report.identical && report.frames < frames) {
        // Failure and quit are looked at before a step, so the frame in which the game quits still
        // counts as run.
        if (runtime.failure()) {
            ended = "error";
            break;
        }
        if (runtime.app().quit_requested()) {
            ended = "quit";
            break;
        }
        checker->feed(report.frames);
        if (!report.identical) break;
        runtime.step_frame();
        ++report.frames;
    }
    // The frame reported is the first one not run: a quit during frame 99 of a 300-frame recording
    // gives 100 for both numbers.
    if (report.identical && report.frames < frames) {
        report.identical = false;
        report.frame = report.frames;
        report.problem = "the replay ended (" + ended + ") after " + std::to_string(report.frames) +
                         " frames; the recording ran " + std::to_string(frames);
    }
    if (report.identical && checker->compared() < recording.checkpoints.size()) {
        const Checkpoint& missed = recording.checkpoints[checker->compared()];
        report.identical = false;
        report.frame = missed.frame;
        report.problem = "the recorded checkpoint at frame " + std::to_string(missed.frame) +
                         " was never compared (" + std::to_string(checker->compared()) + " of " +
                         std::to_string(recording.checkpoints.size()) + " were)";
    }
    // Only quit and error come from the game itself; other reasons are not compared. Both flags
    // must agree, so a recorded quit needs a replay that quit and did not fail.
    if (report.identical && recording.end && (recording.end->reason == "quit" || recording.end->reason == "error")) {
        const bool quit = runtime.app().quit_requested();
        const bool failed = runtime.failure().has_value();
        if ((recording.end->reason == "quit") != quit || (recording.end->reason == "error") != failed) {
            report.identical = false;
            report.frame = report.frames - 1;
            report.problem = "the recording ended by " + recording.end->reason + ", the replay did not";
        }
    }
    // Comes after the last check, because reason and exit code depend on the final verdict.
    emit_end(runtime, recording, report);
    return report;
}

int replay_recording_command(const std::filesystem::path& file, const std::optional<std::filesystem::path>& content_dir,
                             const std::optional<std::string>& format, bool changed_content, std::ostream& out,
                             std::ostream& err) {
    Recording recording;
    try {
        recording = read_recording(file);
    } catch (const RecordingError& error) {
        err << "outrider replay: " << error.what() << '\n';
        return exit_failure;
    }
    // A folder given by the caller wins over the path in the recording.
    const std::filesystem::path folder = content_dir.value_or(recording.setup.content);
    std::error_code missing;
    // Must come before content_hash, whose directory walk throws for a folder that is not there.
    if (!std::filesystem::is_directory(folder, missing)) {
        err << "outrider replay: the content folder '" << folder.string() << "' is not there (pass --content DIR)\n";
        return exit_failure;
    }
    if (const std::string hash = content_hash(folder); hash != recording.setup.content_hash && !changed_content) {
        err << "outrider replay: the content in '" << folder.string() << "' (" << hash
            << ") is not the recorded content (" << recording.setup.content_hash
            << "; --changed-content replays it on purpose)\n";
        return exit_failure;
    }
    engine::ClassRegistry registry;
    register_game_classes(registry);
    // Optional so that it can be built inside the try block and used after it.
    std::optional<engine::ContentLibrary> content;
    try {
        content.emplace(folder, registry);
    } catch (const engine::ContentError& error) {
        err << error.what() << '\n';
        return exit_failure;
    }
    engine::JsonlTraceWriter jsonl(out);
    engine::TextTraceWriter text(out);
    engine::TraceWriter* trace = nullptr;
    // Any format other than "jsonl" gets the text writer. The cast gives both branches a common
    // pointer type.
    if (format) trace = *format == "jsonl" ? static_cast<engine::TraceWriter*>(&jsonl) : &text;
    const ReplayReport report = replay(recording, *content, trace);
    if (report.identical) {
        out << "identical (" << report.frames << " frames, " << recording.checkpoints.size() << " checkpoints)\n";
        return trace_written(out, err, "replay", exit_ok);
    }
    out << "differs at frame " << report.frame;
    if (!report.problem.empty()) out << ": " << report.problem;
    out << '\n';
    // With 25 differences, 20 are listed and the line after them says 5 more.
    for (std::size_t i = 0; i < report.differences.size() && i < most_differences; ++i) {
        const StateDifference& d = report.differences[i];
        out << "  " << d.key << ": recorded " << shown(d.expected) << ", replayed " << shown(d.actual) << '\n';
    }
    if (report.differences.size() > most_differences)
        out << "  … and " << report.differences.size() - most_differences << " more\n";
    return trace_written(out, err, "replay", exit_failure);
}
