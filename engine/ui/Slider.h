#pragma once

#include "engine/binding/EventList.h"
#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// A UI slider over min_value..max_value. Its value is what the player sees,
// so every change is recorded as {"event":"slider","path":…,"value":…};
// on_value_changed runs with the new value (a float) on changes that stand
// for the player's hand.
class Slider : public Component {
    ENGINE_COMPONENT(Slider, Component)
public:
    static void bind(Binder<Slider>& b);

    // Always within the range, even when the content says otherwise.
    float value() const noexcept;
    float min_value() const noexcept { return min_value_; }
    float max_value() const noexcept { return max_value_; }
    // Clamps; runs on_value_changed only when the value changes.
    void set_value(float value);
    // For code that shows a stored setting: nothing is called back.
    void set_value_without_notify(float value);
    EventList& on_value_changed() noexcept { return on_value_changed_; }

private:
    // Whether the value changed.
    bool assign(float value);

    float value_ = 0.0f;
    float min_value_ = 0.0f;
    float max_value_ = 1.0f;
    EventList on_value_changed_;
};

}  // namespace engine
