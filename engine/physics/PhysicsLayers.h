#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One bit per layer index.
using LayerMask = std::uint32_t;

// Named collision layers and which pairs of them collide. A fresh set has the
// layer "Default" (index 0), and every pair collides until told otherwise.
// Layer indexes are what scene objects carry; masks are what queries take.
class PhysicsLayers {
public:
    static constexpr int max_layers = 32;
    static constexpr std::string_view default_layer = "Default";
    static constexpr std::string_view ignore_raycast_layer = "Ignore Raycast";

    PhysicsLayers();

    // The new layer's index; throws std::invalid_argument for an empty or
    // duplicate name and std::length_error past max_layers.
    int add(std::string name);
    std::optional<int> find(std::string_view name) const noexcept;
    // Throws std::invalid_argument naming an unknown layer.
    int index(std::string_view name) const;
    const std::string& name(int layer) const { return names_.at(static_cast<std::size_t>(layer)); }
    int count() const noexcept { return static_cast<int>(names_.size()); }

    // Symmetric: a collides with b exactly when b collides with a.
    void set_collides(int a, int b, bool collides);
    bool collides(int a, int b) const noexcept { return (masks_[slot(a)] >> slot(b)) & 1u; }
    // The layers that a collides with.
    LayerMask collision_mask(int layer) const noexcept { return masks_[slot(layer)]; }

    // Throws std::invalid_argument naming the first unknown name.
    LayerMask mask(std::span<const std::string> names) const;
    LayerMask all() const noexcept;
    // Every layer except "Ignore Raycast" (when there is one).
    LayerMask default_query_mask() const noexcept;

private:
    // Layers are validated where they enter the world; this only keeps a bad
    // index inside the table.
    static std::size_t slot(int layer) noexcept { return static_cast<std::size_t>(layer) & (max_layers - 1); }

    std::vector<std::string> names_;
    std::array<LayerMask, max_layers> masks_{};
};

}  // namespace engine
