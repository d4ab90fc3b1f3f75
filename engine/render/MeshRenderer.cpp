/*
 * Binds a renderer's material and visibility to content, and keeps an emission colour that bind
 * does not expose, so it is set from code.
 */
#include "engine/render/MeshRenderer.h"

#include <string>

#include "engine/binding/Binder.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"
#include "engine/trace/TraceColor.h"

namespace engine {

void MeshRenderer::bind(Binder<MeshRenderer>& b) {
    b.purpose("Draws its object's mesh with a material");
    b.field("material", &MeshRenderer::material_, "the material the mesh is drawn with");
    b.method("set_enabled", &MeshRenderer::set_enabled, "shows or hides the mesh");
}

void MeshRenderer::set_emission(const Color& color) {
    if (color == emission_) return;
    emission_ = color;
    const Trace& trace = runtime().trace();
    // The colour is stored before this check, so it changes whether or not the trace is listening.
    if (!trace.listening()) return;
    const std::string& path = object().path();
    emit_color(trace, "emission", {"path", path}, emission_);
}

}  // namespace engine
