#pragma once

#include <cstdint>

#include "engine/runtime/FrameStepper.h"

namespace engine {

class Runtime;

// Motion in the trace: at the end of a frame, at most `per_second` times per
// second of game time, one event for every object placed or moved since the
// previous sample (the first sample reports every placed object):
//
//     {"event":"pose","path":…,"x":…,"y":…,"z":…,"euler_x":…,"euler_y":…,"euler_z":…}
//
// in world space, with "velocity_x", "velocity_y", "velocity_z" added for an
// object whose rigid body is in the world. Objects go in creation order.
class PoseSampler final : public FrameStepper {
public:
    // From the next frame on; a later call changes the rate.
    static void start(Runtime& runtime, double per_second);

    explicit PoseSampler(Runtime& runtime) : runtime_(runtime) {}

    void end_frame() override;

private:
    Runtime& runtime_;
    double per_second_ = 0.0;
    double next_sample_ = 0.0;      // game time
    std::uint64_t sampled_at_ = 0;  // the transform clock at the last sample
};

}  // namespace engine
