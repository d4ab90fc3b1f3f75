#pragma once

namespace engine {
class ClassRegistry;
}

// Registers the components of the vehicle-mode gameplay scenes and of the
// vehicles driven in them.
void register_vehicle_gameplay_classes(engine::ClassRegistry& registry);
