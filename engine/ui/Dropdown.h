#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/binding/EventList.h"
#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// A UI drop-down list; value is the index of the chosen option. What the
// player sees is the chosen option, so every change is recorded as
// {"event":"dropdown","path":…,"value":…,"label":…}; on_value_changed runs
// with the new index (an int) when the choice stands for the player's.
class Dropdown : public Component {
    ENGINE_COMPONENT(Dropdown, Component)
public:
    static void bind(Binder<Dropdown>& b);

    // The chosen index, within the options (0 when there are none).
    int value() const noexcept;
    // The caption shown for the choice: "" when there are no options.
    std::string_view label() const noexcept;
    const std::vector<std::string>& options() const noexcept { return options_; }

    // A choice as the player makes it: clamped to the options, and
    // on_value_changed runs when the index changes.
    void set_value(int value);
    // For code that shows a stored setting: nothing is called back.
    void set_value_without_notify(int value);
    // Replaces the list, keeping the chosen index where it still exists.
    void set_options(std::vector<std::string> options);
    EventList& on_value_changed() noexcept { return on_value_changed_; }

private:
    int clamped(int value) const noexcept;
    // Whether the index changed.
    bool assign(int value);
    void record() const;

    std::vector<std::string> options_;
    std::int32_t value_ = 0;
    EventList on_value_changed_;
};

}  // namespace engine
