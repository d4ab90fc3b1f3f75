#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/RunCommand.h"
#include "app/live/SceneSnapshot.h"
#include "app/TraceFilter.h"
#include "app/live/TraceLines.h"
#include "engine/core/FileDescriptor.h"
#include "engine/platform/TouchInput.h"
#include "engine/runtime/ScriptedInput.h"

class Recorder;

namespace engine {
class ClassRegistry;
class ContentLibrary;
class Runtime;
}  // namespace engine

// The game played by a person in real time, for the terminal and the browser
// front ends: frames follow the wall clock at a chosen speed, and every input
// (a press, a call, an axis, the autopilot, a restart) is taken between
// frames and performed in the next one, so the same inputs at the same frames
// give the same trace, however the wall clock went.
class LiveSession {
public:
    static constexpr double min_speed = 0.25;
    static constexpr double max_speed = 8.0;

    // Loads the content and sets the game up as `outrider run` would, the
    // --seconds and --frames limits aside. Throws engine::ContentError for
    // broken content and std::invalid_argument for a bad option. A
    // recording (--record) goes through `record_into` when it is open.
    explicit LiveSession(const RunOptions& options, engine::FileDescriptor record_into = {});
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;
    ~LiveSession();

    // Runs the frames that `wall_seconds` of real time are worth at the
    // current speed (none while paused or over), at most a quarter of a
    // second's worth at once so that a stalled front end does not fall ever
    // further behind. Returns how many ran.
    int advance(double wall_seconds);
    // One frame, paused or not.
    void step();

    bool paused() const noexcept { return paused_; }
    void set_paused(bool paused);
    double speed() const noexcept { return speed_; }
    // Clamped to min_speed..max_speed.
    void set_speed(double speed);

    void set_autopilot(bool on);
    // Loads the current scene again. Refused, with why, while recording: a
    // recording keeps the player's inputs, and a restart is none of them.
    std::optional<std::string> restart();
    // A button by its path; one that is missing, hidden or disabled is a
    // warning in the trace, as for scripted presses.
    void press(std::string_view path);
    // "[/Path#]Component.Method[=ARG]"; a malformed one is refused with why.
    std::optional<std::string> call(std::string_view target);
    void set_axis(engine::InputAxis axis, float value);

    // Saves the preferences, as the game does when it closes, and ends the
    // session with an `end` event, once. Returns what went wrong: the
    // recording that could not be written, the failure that stopped the
    // game, or a save that failed; later calls return it again.
    std::optional<std::string> quit();
    // The game quit, failed, or quit() was called.
    bool over() const noexcept { return over_; }
    // Why the game cannot go on (a scene that failed to load), if it cannot.
    std::optional<std::string> failure() const;
    // The first thing gone wrong that makes the session fail when it ends,
    // though the game may go on (a recording that could not be written).
    const std::optional<std::string>& problem() const noexcept { return problem_; }

    // The file the session records into (--record), until stopped.
    std::optional<std::filesystem::path> recording() const;
    // Completes the recording up to the frames run so far.
    void stop_recording();

    const TraceLines& trace() const noexcept { return trace_; }
    SceneSnapshot snapshot() const;
    // How many frames have run.
    std::int64_t frames_run() const noexcept { return frames_run_; }
    int frame_rate() const;
    engine::Runtime& runtime() noexcept { return *runtime_; }

private:
    void run_frame();
    // Keeps why the recording stopped, if it could not be written.
    void note_recording_failure();
    // Queues the input for the next frame, where a recording sees it too.
    std::optional<std::string> input(engine::InputKind kind, std::string_view text);
    // Why the game stopped, as a recording ends.
    std::string end_reason() const;

    std::unique_ptr<engine::ClassRegistry> classes_;
    std::unique_ptr<engine::ContentLibrary> content_;
    std::unique_ptr<engine::Runtime> runtime_;
    TraceLines trace_;
    FilteredTraceWriter shown_;  // what of the trace reaches trace_
    Recorder* recorder_ = nullptr;  // the runtime's
    std::filesystem::path record_file_;
    bool paused_ = false;
    double speed_ = 1.0;
    double owed_frames_ = 0.0;
    bool over_ = false;
    bool closed_ = false;
    std::optional<std::string> problem_;
    std::int64_t frames_run_ = 0;
};

// The session that `outrider play` or `outrider view` (`command`) plays;
// nothing, with the exit code set after one line on `err`, when the
// content, an option or the preferences store is bad.
std::unique_ptr<LiveSession> open_live_session(const RunOptions& options, std::string_view command, std::ostream& err,
                                               int& exit_code);
