#pragma once

namespace engine {
class ClassRegistry;
}

// Registers the vehicle gameplay components.
void register_vehicle_gameplay_classes(engine::ClassRegistry& registry);
