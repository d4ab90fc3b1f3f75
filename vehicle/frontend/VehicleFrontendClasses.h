#pragma once

namespace engine {
class ClassRegistry;
}

// Registers the vehicle front end's components: the vehicle main menu, the
// showroom and the mode row.
void register_vehicle_frontend_classes(engine::ClassRegistry& registry);
