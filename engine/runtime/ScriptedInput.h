#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;

// Button presses and method calls at given unscaled times: the player's
// input for headless runs and scenario tests.
//   press: "T:/Path/To/Button"
//   call:  "T:[/Path#]Component.Method[=ARG]"  (without a path: the first
//          active component of that class)
class ScriptedInput {
public:
    struct Action {
        double time = 0.0;
        bool is_press = true;
        std::string path;       // empty for a call without a path
        std::string component;  // calls only
        std::string method;
        std::optional<std::string> arg;
    };

    explicit ScriptedInput(Runtime& runtime) : runtime_(runtime) {}

    // Parses and queues; returns an error message for malformed text.
    std::optional<std::string> add_press(std::string_view text);
    std::optional<std::string> add_call(std::string_view text);
    void add(Action action);
    void press_at(double time, std::string path);

    // Frame step: performs the actions due by the current unscaled time, in
    // time order (ties in the order given).
    void run_due();
    bool empty() const noexcept { return next_ >= actions_.size(); }
    // Once the run is over: a warning for each action it ended before, which
    // the player would otherwise never learn was not performed.
    void warn_unperformed();

private:
    void perform(const Action& action);
    void press(const Action& action);
    void call(const Action& action);

    Runtime& runtime_;
    std::vector<Action> actions_;
    std::size_t next_ = 0;
};

}  // namespace engine
