/*
 * Swaps the texture shown and records its name. Textures are compared by pointer, so two distinct
 * ones with equal names still count as a change. A null texture is accepted and recorded with an
 * empty name.
 */
#include "engine/ui/RawImage.h"

#include "engine/assets/Assets.h"
#include "engine/binding/Binder.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void RawImage::bind(Binder<RawImage>& b) {
    b.purpose("A UI picture drawn straight from a texture");
    b.field("texture", &RawImage::texture_, "the texture shown");
}

void RawImage::set_texture(const Texture* texture) {
    if (texture == texture_) return;
    texture_ = texture;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("raw_image",
               {{"path", path}, {"texture", texture_ ? std::string_view(texture_->name) : std::string_view()}});
}

}  // namespace engine
