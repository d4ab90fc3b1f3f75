#pragma once

namespace engine {

class ClassRegistry;

// The runtime's own components: widgets, audio, animation and other state
// the game reads and writes.
void register_builtin_classes(ClassRegistry& registry);

}  // namespace engine
