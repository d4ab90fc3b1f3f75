/*
 * Registers with the binder the one call a flare layer offers, set_enabled; it has no content
 * fields of its own.
 */
#include "engine/render/FlareLayer.h"

#include "engine/binding/Binder.h"

namespace engine {

void FlareLayer::bind(Binder<FlareLayer>& b) {
    b.purpose("On a camera's object: while enabled, that camera draws the lens flares of the lights it sees");
    b.method("set_enabled", &FlareLayer::set_enabled, "lets the camera draw lens flares or stops it");
}

}  // namespace engine
