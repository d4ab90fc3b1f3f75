#pragma once

#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

template <class T>
class Binder;
struct Texture;

// A light of the scene:
//     - Light: { intensity: 1, color: [1, 0.9, 0.8], flare: HeadlightFlare }
//     - Light: { type: spot, range: 40, spot_angle: 40 }
// A point light shines all round as far as its range, a spot light a cone
// of `spot_angle` degrees along its object's forward axis, a directional one
// (the sun, the moon) everywhere along that axis.
// Headless nothing is lit, but what the player would see of a light is
// recorded when code changes it: {"event":"light","path":…} with
// "intensity", "r"/"g"/"b"/"a" or "enabled", and its lens flare (drawn by
// cameras whose FlareLayer is enabled) as {"event":"flare","path":…,"flare":…}
// ("" once the flare is removed).
class Light : public Component {
    ENGINE_COMPONENT(Light, Component)
public:
    enum class Type : std::uint8_t { point, directional, spot };
    static constexpr float default_intensity = 1.0f;
    static constexpr float default_range = 10.0f;
    static constexpr float default_spot_angle = 30.0f;

    static void bind(Binder<Light>& b);

    float intensity() const noexcept { return intensity_; }
    // Negative and non-finite intensities are no light: they are refused
    // with an error in the log.
    void set_intensity(float intensity);
    const Color& color() const noexcept { return color_; }
    void set_color(const Color& color);

    // Content values are checked as code's are; a refused one falls back
    // to the default.
    void awake() override;

    Type type() const noexcept { return type_; }
    float range() const noexcept { return range_; }
    float spot_angle() const noexcept { return spot_angle_; }

    const Texture* flare() const noexcept { return flare_; }
    void set_flare(const Texture* flare);
    void remove_flare() { set_flare(nullptr); }

protected:
    std::string_view enabled_event() const noexcept override { return "light"; }

private:
    static bool usable_intensity(float intensity) noexcept;
    void refuse_intensity(float intensity) const;

    Type type_ = Type::point;
    float range_ = default_range;
    float spot_angle_ = default_spot_angle;
    float intensity_ = default_intensity;
    Color color_ = Color::white();
    const Texture* flare_ = nullptr;
};

constexpr std::array<std::string_view, 3> enum_names(Light::Type) { return {"point", "directional", "spot"}; }

}  // namespace engine
