#pragma once

namespace engine {
class ClassRegistry;
}

// The ad facade, the native ad and the native-banner markers.
void register_ads_classes(engine::ClassRegistry& registry);
