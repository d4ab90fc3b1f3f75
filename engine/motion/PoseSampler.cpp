/*
 * Writes the poses of changed objects to the trace at the end of a frame, at a limited rate of
 * game time. start makes the sampler on first use and sets its rate; end_frame decides whether a
 * sample is due and walks the objects. The transform clock of the last sample decides which
 * objects have changed.
 */
#include "engine/motion/PoseSampler.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/motion/RigidBody.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

struct Slot {
    std::unique_ptr<PoseSampler> sampler;
};

// Absorbs the rounding of summed frame times, so a frame meant to land on a sample time but a hair
// short of it still counts.
constexpr double time_tolerance = 1e-9;

// The double that prints as the float's shortest text, so the trace reads
// 4.9 where the float holds 4.900000095…
double as_written(float value) {
    // Also turns negative zero into plain zero, which would otherwise be printed with its sign.
    if (value == 0.0f) return 0.0;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double result = 0.0;
    std::from_chars(text, end, result);
    return result;
}

}  // namespace

void PoseSampler::start(Runtime& runtime, double per_second) {
    // Written as a negation so that NaN is refused too. A rate of zero would divide by zero in
    // end_frame.
    if (!(per_second > 0.0) || !std::isfinite(per_second))
        throw std::invalid_argument("poses are sampled a positive number of times per second");
    std::unique_ptr<PoseSampler>& sampler = runtime.class_state<Slot>().sampler;
    if (!sampler) {
        sampler = std::make_unique<PoseSampler>(runtime);
        runtime.add_stepper(*sampler);
    }
    sampler->per_second_ = per_second;
}

void PoseSampler::end_frame() {
    const Trace& trace = runtime_.trace();
    const double now = runtime_.time().time();
    // While nobody listens neither mark moves, so the first sample afterwards covers all changes
    // since the last one taken.
    if (!trace.listening() || now + time_tolerance < next_sample_) return;
    // Sample times are whole multiples of the interval, so late frames add no drift. At 10 per
    // second a frame at 0.25 gives (2 + 1) / 10 = 0.3; one at 0.57 gives 0.6, and the times passed
    // over are not made up.
    next_sample_ = (std::floor(now * per_second_ + time_tolerance) + 1.0) / per_second_;
    World& world = runtime_.world();
    const std::uint64_t since = sampled_at_;
    sampled_at_ = world.transform_clock();
    world.for_each_object([&](SceneObject& object) {
        const Transform& transform = object.transform();
        if (!transform.changed_since(since)) return;
        const std::string& path = object.path();
        const Vec3 p = transform.position();
        const Vec3 e = transform.euler_angles();
        // Only a body in the physics world has a velocity to show.
        const RigidBody* body = object.get_component<RigidBody>();
        const bool simulated = body != nullptr && body->id();
        const Vec3 v = simulated ? body->velocity() : Vec3{};
        const TraceField fields[] = {{"path", path},
                                     {"x", as_written(p.x)},
                                     {"y", as_written(p.y)},
                                     {"z", as_written(p.z)},
                                     {"euler_x", as_written(e.x)},
                                     {"euler_y", as_written(e.y)},
                                     {"euler_z", as_written(e.z)},
                                     {"velocity_x", as_written(v.x)},
                                     {"velocity_y", as_written(v.y)},
                                     {"velocity_z", as_written(v.z)}};
        // The velocities have to stay the last three fields: without a simulated body the span
        // stops after the first seven of ten.
        const std::size_t shown = simulated ? std::size(fields) : std::size(fields) - 3;
        trace.emit("pose", std::span<const TraceField>(fields, shown));
    });
}

}  // namespace engine
