#pragma once

namespace engine {
class ClassRegistry;
}

// Registers the settings components: audio switches, graphics quality and
// lens flares, steering scheme and language.
void register_settings_classes(engine::ClassRegistry& registry);
