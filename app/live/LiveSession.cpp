/*
 * Turns wall-clock time and player inputs into frames of one game. A front end calls advance()
 * with the time that went by, which adds up owed frames and runs the whole ones through
 * run_frame(), while presses, calls and axis changes are queued on the runtime through input().
 * Once over_ is set, by the game's quit, a failure or quit(), no more frames run. quit() closes
 * things in a fixed order and reports the first problem kept in problem_.
 */
#include "app/live/LiveSession.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "app/Cli.h"
#include "app/GameClasses.h"
#include "app/RunSteps.h"
#include "app/scenario/Recorder.h"
#include "app/scenario/Recording.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/ScriptedInput.h"
#include "engine/trace/Trace.h"

namespace {

// A stall longer than this is not made up for.
constexpr double max_catch_up_seconds = 0.25;
// Adding up fractions of a frame can end a hair below 1; without this slack such a frame would
// wait for the next call.
constexpr double frame_tolerance = 1e-9;

}  // namespace

// The order matters: classes are registered before the content that is loaded with them, and the
// scene is checked before a runtime exists. The trace writer is added before boot(), so that what
// the boot traces can be shown too.
LiveSession::LiveSession(const RunOptions& options, engine::FileDescriptor record_into)
    : classes_(std::make_unique<engine::ClassRegistry>()), shown_(trace_, options.trace_filter) {
    register_game_classes(*classes_);
    content_ = std::make_unique<engine::ContentLibrary>(options.content, *classes_);
    if (options.scene)
        if (auto problem = scene_outside_build(*content_, *options.scene)) throw std::invalid_argument("--scene: " + *problem);
    runtime_ = std::make_unique<engine::Runtime>(*content_, runtime_options(options));
    if (auto problem = configure_run(*runtime_, options)) throw std::invalid_argument(*problem);
    runtime_->trace().add_writer(shown_);
    runtime_->boot(options.scene);
    write_preferences(*runtime_, options);
    recorder_ = start_recorder(*runtime_, options.record, recording_setup(options), std::move(record_into));
    if (options.record) record_file_ = *options.record;
}

// Defined here because the header only declares the engine types, and the unique_ptrs need them
// complete to delete them.
LiveSession::~LiveSession() = default;

// The negated test turns NaN away along with zero and negative times. At 60 frames a second and
// speed 1, 0.025 s owes 1.5 frames: one runs and 0.5 stays for the next call. The cap there is 15
// frames, and at speed 2 it is 30.
int LiveSession::advance(double wall_seconds) {
    if (paused_ || over_ || !(wall_seconds > 0.0)) return 0;
    const double rate = frame_rate();
    owed_frames_ = std::min(owed_frames_ + wall_seconds * speed_ * rate, max_catch_up_seconds * speed_ * rate);
    int ran = 0;
    // A frame that ends the session also stops the rest of the owed ones.
    while (owed_frames_ + frame_tolerance >= 1.0 && !over_) {
        owed_frames_ -= 1.0;
        run_frame();
        ++ran;
    }
    return ran;
}

void LiveSession::step() {
    if (!over_) run_frame();
}

void LiveSession::run_frame() {
    runtime_->step_frame();
    ++frames_run_;
    note_recording_failure();
    if (runtime_->app().quit_requested() || failure()) over_ = true;
}

void LiveSession::note_recording_failure() {
    if (recorder_ != nullptr && recorder_->failure() && !problem_) problem_ = recorder_->failure();
}

// Owed time is dropped both ways, so resuming does not begin with a burst of frames.
void LiveSession::set_paused(bool paused) {
    paused_ = paused;
    owed_frames_ = 0.0;
}

// Infinity and NaN leave the speed as it was; a NaN would pass through the clamp.
void LiveSession::set_speed(double speed) {
    if (std::isfinite(speed)) speed_ = std::clamp(speed, min_speed, max_speed);
}

void LiveSession::set_autopilot(bool on) { input(engine::InputKind::autopilot, on ? "on" : "off"); }

std::optional<std::string> LiveSession::restart() {
    if (recording()) return "a restart cannot be recorded: stop the recording first";
    runtime_->scenes().reload();
    return std::nullopt;
}

void LiveSession::press(std::string_view path) { input(engine::InputKind::press, path); }

std::optional<std::string> LiveSession::call(std::string_view target) { return input(engine::InputKind::call, target); }

// to_chars writes the shortest text that reads back as the same float, whatever the locale, and no
// terminating zero, hence the string built from a range. -1.0f becomes "-1" after the axis name
// and "=".
void LiveSession::set_axis(engine::InputAxis axis, float value) {
    char number[32];
    const auto end = std::to_chars(number, number + sizeof number, value).ptr;
    input(engine::InputKind::axis, std::string(to_string(axis)) + "=" + std::string(number, end));
}

std::optional<std::string> LiveSession::input(engine::InputKind kind, std::string_view text) {
    return queue_input(*runtime_, {.kind = kind, .text = std::string(text)});
}

std::optional<std::filesystem::path> LiveSession::recording() const {
    if (recorder_ == nullptr || recorder_->finished()) return std::nullopt;
    return record_file_;
}

// The failure is looked at again after finish(), since no later frame may come to notice it.
void LiveSession::stop_recording() {
    if (recording()) recorder_->finish(end_reason());
    note_recording_failure();
}

std::string LiveSession::end_reason() const {
    // A person who closes the game has run it for so many frames; only the
    // game's own quit is a quit that a replay must see too.
    if (failure()) return "error";
    return runtime_->app().quit_requested() ? "quit" : "frames";
}

// The flags are set first, so a second call returns the same answer without saving or tracing
// again. A recording problem wins over a game failure, and that over a failed save. The `end`
// event comes last because its exit value needs all three; a failed save alone gives reason "quit"
// with exit 1.
std::optional<std::string> LiveSession::quit() {
    if (closed_) return problem_;
    closed_ = over_ = true;
    stop_recording();
    const std::optional<std::string> not_saved = save_preferences(*runtime_);
    // Another game, or this one started over, may take the store from here.
    runtime_->prefs().close();
    if (!problem_) problem_ = failure();
    if (!problem_) problem_ = not_saved;
    runtime_->trace().emit("end", {{"reason", failure() ? "error" : "quit"}, {"exit", std::int64_t{problem_ ? 1 : 0}}});
    return problem_;
}

std::optional<std::string> LiveSession::failure() const { return runtime_->failure(); }

SceneSnapshot LiveSession::snapshot() const { return take_snapshot(*runtime_); }

int LiveSession::frame_rate() const { return runtime_->time().frame_rate(); }

// exit_code is written on failure only. The std::exception handler has to stay last, or it would
// catch the bad options meant for the handler above it.
std::unique_ptr<LiveSession> open_live_session(const RunOptions& options, std::string_view command, std::ostream& err,
                                               int& exit_code) {
    try {
        return std::make_unique<LiveSession>(options);
    } catch (const engine::ContentError& error) {
        err << error.what() << '\n';
        exit_code = exit_failure;
    } catch (const std::invalid_argument& error) {
        exit_code = bad_arguments(err, command, error.what());
    } catch (const std::exception& error) {
        err << "outrider " << command << ": " << error.what() << '\n';
        exit_code = exit_failure;
    }
    return nullptr;
}
