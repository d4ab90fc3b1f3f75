#include "engine/runtime/Runtime.h"

#include "engine/content/ContentLibrary.h"
#include "engine/content/Prototype.h"

namespace engine {

Runtime::Runtime(const ContentLibrary& content, RuntimeOptions options)
    : classes_(content.classes()),
      content_(content),
      prefs_(options.prefs_file, trace_, log_),
      random_(options.seed),
      world_(*this, classes_, time_, trace_, log_) {
    if (options.clock_start) clock_.set_start(*options.clock_start);
    time_.set_target_frame_rate(options.target_frame_rate);
}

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
    while (time_.take_fixed_step()) world_.run(Callback::fixed_update);
    input_.run_due();
    world_.run(Callback::update);
    world_.routines().resume_due();
    world_.invokes().fire_due();
    world_.run(Callback::late_update);
    world_.destroy_due(time_.time());
}

void Runtime::run(std::optional<double> seconds, std::optional<std::int64_t> frames) {
    for (std::int64_t done = 0; !app_.quit_requested(); ++done) {
        if (frames && done >= *frames) break;
        const double next_frame_time = time_.frame_count() < 0 ? 0.0 : time_.unscaled_time() + time_.frame_length();
        if (seconds && next_frame_time > *seconds + 1e-9) break;
        step_frame();
    }
}

SceneObject& Runtime::instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                                  SceneObject* parent) {
    SceneObject& copy = *source.prototype->instantiate(world_, parent).front();
    copy.transform().set_position(position);
    copy.transform().set_rotation(rotation);
    world_.wake(copy);
    return copy;
}

}  // namespace engine
