/*
 * Binds set_enabled by name, so calls outside C++ can switch the component.
 */
#include "engine/render/FlareLayer.h"

#include "engine/binding/Binder.h"

namespace engine {

void FlareLayer::bind(Binder<FlareLayer>& b) { b.method("set_enabled", &FlareLayer::set_enabled); }

}  // namespace engine
