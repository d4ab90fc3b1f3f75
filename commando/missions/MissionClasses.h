#pragma once

namespace engine {
class ClassRegistry;
}

// The component classes of the commando missions.
void register_mission_classes(engine::ClassRegistry& registry);
