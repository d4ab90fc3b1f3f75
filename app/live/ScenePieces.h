#pragma once

#include <array>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

// One thing the camera pane draws, as the world has it at an instant: a
// collider's shape, a renderer without one, a wheel, a trail, a light or a
// camera. `look` is what it is, as a JSON object (its kind, size, colour,
// light, lens), which seldom changes; `pose` is where it is.
struct PieceView {
    const void* source = nullptr;  // the component: the same piece from frame to frame
    std::string look;
    // Position x, y, z and rotation x, y, z, w, in the engine's frame.
    std::array<float, 7> pose{};
};

// Every piece of the active world, UI aside, in the world's order.
std::vector<PieceView> take_pieces(engine::Runtime& runtime);
