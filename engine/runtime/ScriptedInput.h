#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/platform/TouchInput.h"

namespace engine {

class Runtime;

// What the player, a script or a recording can do to a run between frames.
enum class InputKind { press, call, axis, ads, autopilot };
constexpr std::array<std::string_view, 5> enum_names(InputKind) {
    return {"press", "call", "axis", "ads", "autopilot"};
}

// Told of every input in the frame that performs it, before it takes effect,
// in its text form without the time (see ScriptedInput): what a recording
// keeps, so that feeding the same texts at the same frames replays the run.
// An axis is reported each time it moves, the end of a hold included, as
// "NAME=VALUE".
class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void performed(InputKind kind, std::string_view text) = 0;
};

// Told of every input the run could not perform (a press of a missing,
// hidden or disabled button; a call that finds no component to take it; an
// ad setting the networks refuse), in the frame it was due, as the warning
// the log writes: its time, its text as add_input takes it, and why.
class IgnoredInputListener {
public:
    virtual ~IgnoredInputListener() = default;
    virtual void ignored(InputKind kind, double time, std::string_view text, std::string_view why) = 0;
};

// Button presses and method calls at given unscaled times: the player's
// input for headless runs and scenario tests.
//   press: "T:/Path/To/Button"
//   call:  "T:[/Path#]Component.Method[=ARG]"  (without a path: the first
//          active component of that class)
//   axis:  "T:NAME=VALUE[@DURATION]"  (the touch axis holds VALUE for
//          DURATION seconds, or until it is set again)
// and, through add_input only, an ad network setting ("video.default=ready",
// as `--ads` takes it) or the autopilot switched "on" or "off". All of them
// take effect in the input step of the frame, in time order.
class ScriptedInput {
public:
    struct Action {
        double time = 0.0;
        InputKind kind = InputKind::press;
        std::string path;       // empty for a call without a path
        std::string component;  // calls only
        std::string method;
        std::optional<std::string> arg;  // a call's argument; an ad setting
    };

    explicit ScriptedInput(Runtime& runtime) : runtime_(runtime) {}

    // Parses and queues; returns an error message for malformed text.
    std::optional<std::string> add_press(std::string_view text) { return add_timed(InputKind::press, text); }
    std::optional<std::string> add_call(std::string_view text) { return add_timed(InputKind::call, text); }
    std::optional<std::string> add_axis(std::string_view text) { return add_timed(InputKind::axis, text); }
    std::optional<std::string> add_timed(InputKind kind, std::string_view written);
    // `text` is the form above without "T:"; the autopilot takes "on" or "off".
    // `written`, when given, is the "T:TEXT" it was split from, which
    // messages quote as the person wrote it.
    std::optional<std::string> add_input(InputKind kind, double time, std::string_view text,
                                         std::string_view written = {});
    // Splits "T:TEXT" into `time` and `text`; why it cannot be, as add_timed says it.
    static std::optional<std::string> split_timed(InputKind kind, std::string_view written, double& time,
                                                  std::string_view& text);
    void add(Action action);
    void press_at(double time, std::string path);

    // Frame step: moves the axes due by the current unscaled time, then
    // performs the actions due, each in time order (ties in the order given).
    void run_due();
    bool empty() const noexcept { return next_ >= actions_.size() && next_axis_ >= axis_changes_.size(); }
    // Once the run is over: a warning for each action it ended before, which
    // the player would otherwise never learn was not performed.
    void warn_unperformed();

    // Borrowed; nullptr to stop telling.
    void set_listener(InputListener* listener) noexcept { listener_ = listener; }
    void set_ignored_listener(IgnoredInputListener* listener) noexcept { ignored_listener_ = listener; }

private:
    // A setting of an axis, or the end of its hold: that sets the axis back
    // to 0 unless a later setting has taken it over.
    struct AxisChange {
        double time = 0.0;
        InputAxis axis = InputAxis::mouse_x;
        float value = 0.0f;
        std::size_t setting = 0;  // which setting, counted from 1
        bool ends_hold = false;
    };

    void insert(AxisChange change);
    void move_axis(const AxisChange& change);
    void perform(const Action& action);
    void press(const Action& action);
    void call(const Action& action);
    void configure_ads(const Action& action);
    // Logs the warning that says why `action` was not performed, and tells the listener.
    void ignore(const Action& action, const std::string& why);
    // `rest` is the text after "T:"; `text` the whole, for messages.
    std::optional<std::string> add_call_at(double time, std::string_view rest, std::string_view text);
    std::optional<std::string> add_axis_at(double time, std::string_view rest, std::string_view text);

    Runtime& runtime_;
    InputListener* listener_ = nullptr;
    IgnoredInputListener* ignored_listener_ = nullptr;
    std::vector<Action> actions_;
    std::size_t next_ = 0;
    // All known at the start, holds' ends included, so a run allocates nothing for them.
    std::vector<AxisChange> axis_changes_;
    std::size_t next_axis_ = 0;
    std::size_t settings_ = 0;
    std::array<std::size_t, input_axis_count> setting_holding_{};  // 0: none holds the axis
};

}  // namespace engine
