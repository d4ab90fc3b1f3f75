#pragma once

namespace engine {
class ClassRegistry;
}

// The components of the commando missions: the mission controller, the wave
// spawner and enemy groups, the wildlife and their markers.
void register_mission_classes(engine::ClassRegistry& registry);
