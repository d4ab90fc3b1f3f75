/*
 * Lays colours set at run time over those of the content. An empty slot means the material still
 * shows its own colour.
 */
#include "engine/runtime/MaterialColors.h"

#include "engine/assets/Assets.h"
#include "engine/trace/Trace.h"
#include "engine/trace/TraceColor.h"

namespace engine {

MaterialColors::MaterialColors(const Assets& assets, const Trace& trace)
    : trace_(trace), colors_(assets.material_count()) {}

Color MaterialColors::color(const Material& material) const {
    const std::optional<Color>& set = colors_.at(material.index);
    return set ? *set : material.color;
}

void MaterialColors::set_color(const Material& material, const Color& color) {
    // Compared with the colour shown now, so setting an untouched material to its content colour
    // leaves its slot empty.
    if (this->color(material) == color) return;
    colors_.at(material.index) = color;
    emit_color(trace_, "material", {"name", material.name}, color);
}

}  // namespace engine
