#pragma once

// Recording a run, headless or played by hand, so that `outrider replay`
// can run it again and tell whether it goes the same way.
//
//     runtime.boot(scene);                       // reads the stored preferences
//     ...write starting preferences, configure the ads...
//     RecordingSetup setup;                      // what the runtime cannot tell:
//     setup.content = content_dir;               //   the content folder (empty: the runtime's),
//     setup.scene = scene;                       //   the first scene (nothing: build index 0),
//     setup.seed = seed;                         //   the seed,
//     setup.ads = ad_settings;                   //   the ad settings applied so far
//     Recorder& recorder = Recorder::start(runtime, "session.rec", setup);
//     ...frames: runtime.step_frame() or runtime.run(...)...
//     recorder.finish(engine::to_string(end));   // or "quit" when the player closes the game
//
// start() fills in the rest from the runtime (content hash, clock, frame
// rate, screen, autopilot, strict rules, the preferences as they are now),
// so call it after the starting preferences are written and before the first
// frame. From then on every input that reaches the runtime through
// runtime.input() is written with the frame that performs it: presses,
// calls, axes, ad settings and autopilot switches. Feed an interactive
// session's input the same way, as a RunInput due at the next frame:
//
//     queue_input(runtime, {.kind = engine::InputKind::press, .text = "/Canvas/Play"});
//
// (ad settings and the autopilot too, rather than by calling the services
// directly, which the recording would not see).
// Pausing, stepping one frame or changing the speed of a real-time session
// change when frames run, not what they do: nothing to record. Anything else
// that changes the run from outside (loading a scene by hand, restarting)
// is not input: start a new runtime with a new recording for it. Every
// `checkpoint_every` frames the state (StateDigest) is written; each line
// is flushed as it is written, so a session that crashes leaves a recording
// that replays up to its last line. A line that cannot be written (a full
// disk) stops the recording there rather than the frame it came in, so the
// game goes on unrecorded and failure() says why. The recorder belongs to
// the runtime and lives as long as it does.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/scenario/Recording.h"
#include "engine/core/FileDescriptor.h"
#include "engine/runtime/FrameStepper.h"
#include "engine/runtime/ScriptedInput.h"

namespace engine {
class Runtime;
}

class Recorder final : public engine::FrameStepper, public engine::InputListener {
public:
    // Throws std::runtime_error when the file cannot be written, or when the
    // runtime is already recording. With `into` open, the recording goes
    // there (a file the caller made, which `file` names in messages) rather
    // than into whatever has the name now.
    static Recorder& start(engine::Runtime& runtime, const std::filesystem::path& file, RecordingSetup setup,
                           engine::FileDescriptor into = {});

    Recorder(engine::Runtime& runtime, const std::filesystem::path& file, engine::FileDescriptor into);

    void performed(engine::InputKind kind, std::string_view text) override;
    void end_frame() override;

    // Writes the last state and the end; the recording is complete. Later
    // frames and inputs are not recorded.
    void finish(std::string_view reason);
    // Complete, or stopped by a failure.
    bool finished() const noexcept { return finished_; }
    // Why the recording stopped before its end, if it did.
    const std::optional<std::string>& failure() const noexcept { return failure_; }

private:
    void write(const std::string& line);
    void checkpoint();

    engine::Runtime& runtime_;
    std::filesystem::path file_;
    engine::FileDescriptor out_;
    int checkpoint_every_ = 60;
    StateEntries last_state_;
    std::int64_t last_checkpoint_ = -1;
    bool finished_ = false;
    std::optional<std::string> failure_;
};
