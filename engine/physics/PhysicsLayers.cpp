/*
 * Keeps layer names in a list whose position is the layer's index, and for each index a mask of
 * the layers it collides with. Names become indexes through find; index turns a failed search into
 * an exception, and mask relies on that. Layers are only ever appended, so an index handed out
 * stays valid.
 */
#include "engine/physics/PhysicsLayers.h"

#include <stdexcept>

namespace engine {

PhysicsLayers::PhysicsLayers() {
    // Fills the entries of layers not added yet too, so add need not touch the masks.
    masks_.fill(~LayerMask{0});
    names_.emplace_back(default_layer);
}

int PhysicsLayers::add(std::string name) {
    if (name.empty()) throw std::invalid_argument("a layer needs a name");
    if (find(name)) throw std::invalid_argument("layer \"" + name + "\" is named twice");
    if (count() == max_layers) {
        throw std::length_error("layer \"" + name + "\" is one too many: at most " + std::to_string(max_layers));
    }
    names_.push_back(std::move(name));
    return count() - 1;
}

std::optional<int> PhysicsLayers::find(std::string_view name) const noexcept {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

int PhysicsLayers::index(std::string_view name) const {
    if (const auto layer = find(name)) return *layer;
    throw std::invalid_argument("unknown layer \"" + std::string(name) + "\"");
}

void PhysicsLayers::set_collides(int a, int b, bool collides) {
    if (a < 0 || b < 0 || a >= count() || b >= count()) {
        throw std::out_of_range("layer pair (" + std::to_string(a) + ", " + std::to_string(b) + ") out of range");
    }
    // Both masks change together to stay symmetric: set_collides(1, 3, false) clears bit 3 in mask
    // 1 and bit 1 in mask 3.
    const auto bit_a = LayerMask{1} << a;
    const auto bit_b = LayerMask{1} << b;
    auto& mask_a = masks_[static_cast<std::size_t>(a)];
    auto& mask_b = masks_[static_cast<std::size_t>(b)];
    mask_a = collides ? (mask_a | bit_b) : (mask_a & ~bit_b);
    mask_b = collides ? (mask_b | bit_a) : (mask_b & ~bit_a);
}

LayerMask PhysicsLayers::mask(std::span<const std::string> names) const {
    LayerMask result = 0;
    for (const auto& name : names) result |= LayerMask{1} << index(name);
    return result;
}

LayerMask PhysicsLayers::all() const noexcept {
    // Shifting a 32-bit value by 32 is undefined, hence the separate full case. Three layers give
    // 8 - 1 = 7.
    return count() == max_layers ? ~LayerMask{0} : (LayerMask{1} << count()) - 1;
}

LayerMask PhysicsLayers::default_query_mask() const noexcept {
    const auto ignored = find(ignore_raycast_layer);
    return ignored ? all() & ~(LayerMask{1} << *ignored) : all();
}

}  // namespace engine
