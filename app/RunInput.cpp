/*
 * Turns a "T:TEXT" option into a RunInput and queues inputs on the runtime, timed or not.
 */
#include "app/RunInput.h"

#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"

std::optional<std::string> parse_timed_input(engine::InputKind kind, std::string_view written, RunInput& into) {
    double time = 0.0;
    std::string_view text;
    if (auto problem = engine::ScriptedInput::split_timed(kind, written, time, text)) return problem;
    // Reached once the split has succeeded, so `into` keeps its old value when a problem is
    // returned.
    into = {time, 0, kind, std::string(text), std::string(written)};
    return std::nullopt;
}

std::optional<std::string> queue_input(engine::Runtime& runtime, const RunInput& input) {
    return runtime.input().add_input(input.kind, input.time.value_or(runtime.time().next_unscaled_time()), input.text,
                                     input.written);
}
