#pragma once

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;
struct Texture;

// A UI picture drawn straight from a texture (an ad's icon, a screenshot).
// A change of texture is recorded as {"event":"raw_image","path":…,"texture":…}.
class RawImage : public Component {
    ENGINE_COMPONENT(RawImage, Component)
public:
    static void bind(Binder<RawImage>& b);

    const Texture* texture() const noexcept { return texture_; }
    void set_texture(const Texture* texture);

private:
    const Texture* texture_ = nullptr;
};

}  // namespace engine
