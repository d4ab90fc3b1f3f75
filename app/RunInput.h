#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime/ScriptedInput.h"

namespace engine {
class Runtime;
}  // namespace engine

// One input of a run, however it was given: an option of the command line
// (--press 2:/Canvas/Play), a step of a scenario file, a line of a
// recording. The same input reaches the runtime the same way from each of
// them, through queue_input.
struct RunInput {
    // Due at this unscaled time; without one, as frame `frame` starts
    // (a recording keeps its inputs by frame, as the frame rate may change).
    std::optional<double> time = {};
    std::int64_t frame = 0;
    engine::InputKind kind = engine::InputKind::press;
    std::string text = {};  // as ScriptedInput::add_input takes it
    // "2:/Canvas/Play": how the command line wrote it, which its messages
    // quote; empty for the other forms.
    std::string written = {};
};

// "T:TEXT" as --press, --call and --axis take it; why it is not one.
std::optional<std::string> parse_timed_input(engine::InputKind kind, std::string_view written, RunInput& into);

// Queues `input` on the runtime; why it cannot be. One kept by frame is
// queued for the frame about to start, so queue it just before that frame.
std::optional<std::string> queue_input(engine::Runtime& runtime, const RunInput& input);
