#pragma once

#include <optional>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

class Assets;
class Trace;
struct Material;

// The colour of each material as the game has set it. Content is shared and
// never changes, so the colours live here, per runtime: a material starts
// with the colour assets.yaml gives it, and every renderer that uses it shows
// what was set last. A change is recorded as
// {"event":"material","name":…,"r":…,"g":…,"b":…,"a":…}.
class MaterialColors {
public:
    MaterialColors(const Assets& assets, const Trace& trace);

    Color color(const Material& material) const;
    void set_color(const Material& material, const Color& color);

private:
    const Trace& trace_;
    // By Material::index, sized once so that setting a colour never allocates.
    std::vector<std::optional<Color>> colors_;
};

}  // namespace engine
