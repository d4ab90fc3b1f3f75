/*
 * Runs the game: boot requests the first scene, then run repeats step_frame until a time, a frame
 * count, a quit or a failure ends it. A frame advances the clock first, so the scene switch,
 * starts, hooks, timers and destructions that follow in fixed order share one time.
 */
#include "engine/core/Runtime.h"

#include "engine/content/ContentLibrary.h"
#include "engine/content/SceneBuilder.h"

namespace engine {

Runtime::Runtime(const ClassRegistry& classes, const ContentLibrary& content, RuntimeOptions options)
    : classes_(classes), content_(content), prefs_(options.prefs_file, trace_, log_), random_(options.seed) {
    if (options.clock_start) clock_.set_start(*options.clock_start);
    time_.set_target_frame_rate(options.target_frame_rate);
    log_.set_strict(options.strict);
}

// Members are destroyed in reverse order, so routines_ is cleared while world_ still holds the
// owners whose timers_ it lowers.
Runtime::~Runtime() = default;

void Runtime::boot(const std::optional<std::string>& scene) {
    prefs_.load();
    if (scene)
        scenes_.load_async(*scene);
    else
        scenes_.load_async(0);
}

void Runtime::step_frame() {
    time_.begin_frame();
    trace_.set_clock(time_.frame_count(), time_.time());
    posted_.run_posted(log_);
    scenes_.switch_if_due();
    world_.start_pending();
    while (time_.take_fixed_step()) world_.run_hook(hook_fixed_update);
    input_.run_due();
    world_.run_hook(hook_update);
    // A wait begun in this frame's update is not resumed here, since its wake_after_frame equals
    // the current frame.
    routines_.resume_due();
    invokes_.fire_due();
    world_.run_hook(hook_late_update);
    world_.destroy_due(time_.time());
}

std::string_view to_string(RunEnd end) noexcept {
    switch (end) {
        case RunEnd::seconds: return "seconds";
        case RunEnd::frames: return "frames";
        case RunEnd::quit: return "quit";
        case RunEnd::error: return "error";
    }
    return "error";
}

RunEnd Runtime::run(std::optional<double> seconds, std::optional<std::int64_t> frames) {
    for (std::int64_t done = 0;; ++done) {
        if (failure()) return RunEnd::error;
        if (app_.quit_requested()) return RunEnd::quit;
        if (frames && done >= *frames) return RunEnd::frames;
        // Compares the runtime's total unscaled time, not the time since this call. From a fresh
        // clock, 1 second at 60 fps runs frames 0 to 60, 61 in all; the 1e-9 absorbs rounding.
        if (seconds && time_.next_unscaled_time() > *seconds + 1e-9) return RunEnd::seconds;
        step_frame();
    }
}

std::optional<std::string> Runtime::failure() const {
    if (scenes_.load_failure()) return scenes_.load_failure();
    if (log_.strict()) return log_.first_error();
    return std::nullopt;
}

SceneObject& Runtime::instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                                  SceneObject* parent) {
    SceneBuilder builder(*this, content_, source.file);
    SceneObject& copy = builder.build_object(source.root, parent);
    // The pose is set before wake, so code run by waking sees the copy in place.
    copy.transform().set_position(position);
    copy.transform().set_rotation(rotation);
    world_.wake(copy);
    return copy;
}

}  // namespace engine
