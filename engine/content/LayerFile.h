#pragma once

#include <filesystem>

#include "engine/physics/PhysicsLayers.h"

namespace engine {

// layers.yaml: the layers in index order, "Default" first, and the pairs of
// them that do not collide (every other pair does):
//
//     layers: [Default, Ignore Raycast, Vehicle, Pickup]
//     ignore_collisions:
//       - [Pickup, Pickup]
//
// A missing file gives the one layer "Default".
PhysicsLayers read_layer_file(const std::filesystem::path& file);

}  // namespace engine
