#pragma once

namespace engine {

// The device's display, in pixels. Headless there is none; cameras project
// onto the size a run is given (`--screen`), a landscape phone by default.
struct Screen {
    static constexpr int default_width = 1920;
    static constexpr int default_height = 1080;
    static constexpr int max_side = 16384;

    int width = default_width;
    int height = default_height;

    float aspect() const noexcept { return static_cast<float>(width) / static_cast<float>(height); }
};

}  // namespace engine
