#include "engine/render/Light.h"

#include "engine/assets/Assets.h"
#include "engine/binding/Binder.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void Light::bind(Binder<Light>& b) {
    b.field("flare", &Light::flare_);
    b.method("remove_flare", &Light::remove_flare);
}

void Light::set_flare(const Texture* flare) {
    if (flare == flare_) return;
    flare_ = flare;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string path = object().path();
    trace.emit("flare", {{"path", path}, {"flare", flare_ ? std::string_view(flare_->name) : std::string_view()}});
}

}  // namespace engine
