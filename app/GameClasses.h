#pragma once

namespace engine {
class ClassRegistry;
}

// Registers every component class the content may name: the runtime's own
// widgets and state components, then the game's.
void register_game_classes(engine::ClassRegistry& registry);
