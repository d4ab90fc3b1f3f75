#pragma once

namespace engine {
class ClassRegistry;
}

// The component classes of the commando missions: the mission controller,
// the wave spawner and enemy groups, the wildlife and their markers, the
// aiming aids.
void register_mission_classes(engine::ClassRegistry& registry);
