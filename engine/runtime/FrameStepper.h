#pragma once

namespace engine {

// A world that the frame steps besides the components (physics, navigation,
// the pose samples of the trace). Each registers with the runtime when it is
// first needed, so a scene that needs none of them pays nothing. The frame
// calls every registered one at fixed places; Runtime::step_frame shows where.
class FrameStepper {
public:
    virtual ~FrameStepper() = default;

    // In each fixed step, right after fixed_update.
    virtual void fixed_step() {}
    // Once a frame, after update, routines and invoke timers, before late_update.
    virtual void frame_step() {}
    // Once a frame, last, after the end-of-frame destruction.
    virtual void end_frame() {}
};

}  // namespace engine
