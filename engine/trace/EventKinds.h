#pragma once

#include <array>
#include <string_view>

namespace engine {

// Every kind of event the trace can hold. A tool that waits for or counts
// an event by name checks the name here, so that a typo is an error rather
// than an event that never comes.
inline constexpr std::array<std::string_view, 45> trace_event_kinds = {
    "active", "ad", "ad.event", "anim", "animator", "audio", "autopilot",
    "axis", "call", "camera", "died", "dropdown", "emission", "end",
    "flare", "flare_layer", "health", "image", "interactable", "language", "light",
    "listener", "listener_volume", "log", "material", "mesh_renderer", "owned", "player.decision", "pose",
    "pref", "prefs.saved", "press", "quality", "quit", "raw_image", "rect",
    "scene.load", "scene.loaded", "shot", "slider", "text", "time_scale", "trail",
    "url", "vehicle.reset",
};

constexpr bool is_trace_event_kind(std::string_view name) {
    for (const std::string_view kind : trace_event_kinds)
        if (kind == name) return true;
    return false;
}

}  // namespace engine
