#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {
class Runtime;
}

// A UI element where the player's screen shows it: its rectangle in pixels
// of the screen the run is given, from the top left, and what it shows.
struct WidgetView {
    std::string path;
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::optional<std::string> text;
    float font_size = 0.0f;  // in screen pixels
    std::string alignment;   // "left", "center", "right"
    std::optional<std::string> image;  // the sprite's or texture's name, empty for a plain one
    engine::Color color;
    float fill = 1.0f;                  // of an image, or a slider's share of its range
    bool slider = false;
    std::optional<std::string> choice;  // a dropdown's chosen option
    bool button = false;
    bool interactable = true;
};

// Every visible UI element of the active canvases, parents before children.
// A canvas fills the screen, its RectTransform's size the resolution it was
// made for (1920x1080 without one), scaled to the screen's height. An
// element with a RectTransform sits where it says; the elements without one
// share their parent's rectangle in rows, top to bottom.
std::vector<WidgetView> lay_out_screen(engine::Runtime& runtime);
