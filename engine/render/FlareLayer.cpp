#include "engine/render/FlareLayer.h"

#include "engine/binding/Binder.h"
#include "engine/core/Runtime.h"

namespace engine {

void FlareLayer::bind(Binder<FlareLayer>& b) { b.method("set_enabled", &FlareLayer::set_enabled); }

void FlareLayer::set_enabled(bool enabled) {
    const bool before = this->enabled();
    Component::set_enabled(enabled);
    if (this->enabled() == before) return;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string path = object().path();
    trace.emit("flare_layer", {{"path", path}, {"enabled", this->enabled()}});
}

}  // namespace engine
