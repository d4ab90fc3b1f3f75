#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// A streak left behind a moving object (light trails at night):
//     - TrailRenderer: { time: 0.5, emitting: true }
// `time` is how many seconds a point of the trail stays; while `emitting`
// is off the trail grows no further, and a disabled renderer shows nothing.
// What code changes is recorded as {"event":"trail","path":…} with
// "enabled", "emitting" or "time".
class TrailRenderer : public Component {
    ENGINE_COMPONENT(TrailRenderer, Component)
public:
    static constexpr float default_time = 5.0f;

    static void bind(Binder<TrailRenderer>& b);

    bool emitting() const noexcept { return emitting_; }
    void set_emitting(bool emitting);
    float time() const noexcept { return time_; }
    // Negative and non-finite times are refused with an error in the log.
    void set_time(float seconds);

    void awake() override;

protected:
    std::string_view enabled_event() const noexcept override { return "trail"; }

private:
    static bool usable_time(float seconds) noexcept;
    void refuse_time(float seconds) const;

    bool emitting_ = true;
    float time_ = default_time;
};

}  // namespace engine
