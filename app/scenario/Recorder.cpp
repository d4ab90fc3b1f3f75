/*
 * Writes a run to a file as it happens: a setup line, then inputs and periodic checkpoints, then
 * an end line. start() hooks the recorder into the runtime, which from then on drives it through
 * performed() and end_frame(). Every line goes through write(), and `finished_`, set by finish()
 * or by a failed write, silences all later calls.
 */
#include "app/scenario/Recorder.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

namespace {

// Kept in the runtime's per-class state, this owns the recorder and allows one per runtime.
struct Slot {
    std::unique_ptr<Recorder> recorder;
};

}  // namespace

Recorder& Recorder::start(engine::Runtime& runtime, const std::filesystem::path& file, RecordingSetup setup,
                          engine::FileDescriptor into) {
    std::unique_ptr<Recorder>& slot = runtime.class_state<Slot>().recorder;
    if (slot) throw std::runtime_error("the run is already being recorded into '" + slot->file_.string() + "'");
    if (setup.content.empty()) setup.content = runtime.content().root();
    // Hashed after the empty folder is filled in, so that the hash belongs to the folder the setup
    // line names.
    setup.content_hash = content_hash(setup.content);
    setup.clock = runtime.now_ticks();
    setup.fps = runtime.time().target_frame_rate();
    setup.screen = runtime.screen();
    setup.autopilot = runtime.autopilot();
    setup.strict = runtime.log().strict();
    setup.prefs = runtime.prefs().entries();
    auto recorder = std::make_unique<Recorder>(runtime, file, std::move(into));
    recorder->checkpoint_every_ = setup.checkpoint_every;
    recorder->write(setup_line(setup));
    // write() only notes a failure, so it is checked here, before the runtime holds any pointer to
    // a recorder that is about to be destroyed.
    if (recorder->failure_) throw std::runtime_error(*recorder->failure_);
    runtime.add_stepper(*recorder);
    runtime.input().set_listener(recorder.get());
    // Moving the unique_ptr leaves the recorder where it is, so the pointers registered above stay
    // valid.
    slot = std::move(recorder);
    return *slot;
}

Recorder::Recorder(engine::Runtime& runtime, const std::filesystem::path& file, engine::FileDescriptor into)
    : runtime_(runtime), file_(file), out_(std::move(into)) {
    // A descriptor that is already open is used as it is; otherwise the named file is created or
    // emptied.
    if (!out_.open()) out_ = engine::FileDescriptor(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!out_.open())
        throw std::runtime_error("cannot write the recording '" + file.string() + "': " + std::strerror(errno));
}

// Each line goes out whole in one write of its own, so that a crash leaves
// every line before it in the file.
void Recorder::write(const std::string& line) {
    if (finished_) return;
    const int error = out_.write_all(line + '\n');
    if (error == 0) return;
    failure_ = "cannot write the recording '" + file_.string() + "': " + std::strerror(error);
    finished_ = true;
    if (out_.close() != 0 && !failure_)
        failure_ = "cannot write the recording '" + file_.string() + "': " + std::strerror(errno);
}

void Recorder::performed(engine::InputKind kind, std::string_view text) {
    if (finished_) return;
    write(input_line({.frame = runtime_.time().frame_count(), .kind = kind, .text = std::string(text)}));
}

void Recorder::end_frame() {
    if (finished_) return;
    // Frames count from 0, so with 60 the checkpoints fall on frames 59, 119 and so on.
    if ((runtime_.time().frame_count() + 1) % checkpoint_every_ == 0) checkpoint();
}

void Recorder::checkpoint() {
    const std::int64_t frame = runtime_.time().frame_count();
    // One frame gets one checkpoint: finish() right after a due one would otherwise write it
    // again.
    if (frame < 0 || frame == last_checkpoint_) return;
    StateEntries state = capture_state(runtime_);
    Checkpoint point;
    point.frame = frame;
    point.hash = state_hash(state);
    // Only what differs from the last checkpoint is listed, while the hash covers the whole state.
    // A difference without an actual value is a key that has disappeared.
    for (const StateDifference& difference : compare_states(last_state_, state)) {
        if (difference.actual)
            point.changed[difference.key] = *difference.actual;
        else
            point.gone.push_back(difference.key);
    }
    write(checkpoint_line(point));
    last_state_ = std::move(state);
    last_checkpoint_ = frame;
}

void Recorder::finish(std::string_view reason) {
    if (finished_) return;
    checkpoint();
    // The last frame's number plus one is the count of frames: 59 gives 60.
    write(end_line({runtime_.time().frame_count() + 1, std::string(reason)}));
    finished_ = true;
    if (out_.close() != 0 && !failure_)
        failure_ = "cannot write the recording '" + file_.string() + "': " + std::strerror(errno);
}
