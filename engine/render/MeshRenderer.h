#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

template <class T>
class Binder;
struct Material;

// Draws its object's mesh with a material:
//     - MeshRenderer: { material: Chrome }
// Hiding it (disabling the component) is what the player sees, recorded as
// {"event":"mesh_renderer","path":…,"enabled":…}. The colour of its
// material belongs to the material, shared by every renderer that uses it
// (runtime().materials()); the renderer's own colour is the light it gives
// off into the scene's global illumination, recorded on change as
// {"event":"emission","path":…,"r":…,"g":…,"b":…,"a":…}.
class MeshRenderer : public Component {
    ENGINE_COMPONENT(MeshRenderer, Component)
public:
    static void bind(Binder<MeshRenderer>& b);

    const Material* material() const noexcept { return material_; }
    // Black, alpha 1, until set: nothing given off.
    const Color& emission() const noexcept { return emission_; }
    void set_emission(const Color& color);

protected:
    std::string_view enabled_event() const noexcept override { return "mesh_renderer"; }

private:
    const Material* material_ = nullptr;
    Color emission_ = Color::black();
};

}  // namespace engine
