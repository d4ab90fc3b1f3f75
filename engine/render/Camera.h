#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

template <class T>
class Binder;

// A perspective camera looking along its object's forward axis (+Z, +Y up)
// onto the whole screen:
//     - Camera: { field_of_view: 60, near: 0.3, far: 1000 }
// The field of view is vertical, in degrees; the width follows the screen's
// aspect. Viewport points run from (0, 0) at the bottom left to (1, 1) at
// the top right; screen points are the same in pixels. A change by code is
// recorded as {"event":"camera","path":…,"field_of_view"|"near"|"far":…},
// the field of view to a tenth of a degree and only when that changes.
class Camera : public Component {
    ENGINE_COMPONENT(Camera, Component)
public:
    static constexpr std::string_view main_tag = "MainCamera";
    static constexpr float default_field_of_view = 60.0f;
    static constexpr float default_near = 0.3f;
    static constexpr float default_far = 1000.0f;

    static void bind(Binder<Camera>& b);

    // The camera of the first active object tagged "MainCamera", or null.
    static Camera* main(const Runtime& runtime);

    float field_of_view() const noexcept { return field_of_view_; }
    float near() const noexcept { return near_; }
    float far() const noexcept { return far_; }
    // A value the projection cannot use (a field of view outside (0, 180),
    // a near plane at or behind the camera, a far plane not beyond the near
    // one) is refused with an error in the log, keeping the old one.
    void set_field_of_view(float degrees);
    void set_near(float distance);
    void set_far(float distance);
    // Screen width over height.
    float aspect() const noexcept;

    // x and y on the viewport, z the distance in front of the camera along
    // its forward axis (negative behind it, where x and y come out mirrored,
    // as the projection gives them). A point in the camera's own plane has
    // no projection; it is taken as just in front of it, far off the view.
    Vec3 world_to_viewport_point(const Vec3& world) const;
    // From the near plane through that point of the view.
    Ray viewport_point_to_ray(const Vec2& viewport) const;
    Ray screen_point_to_ray(const Vec2& pixels) const;

    void awake() override;

private:
    static bool usable_field_of_view(float degrees) noexcept;
    void refuse(std::string_view field, float value, std::string_view why) const;
    void record(std::string_view field, float value) const;

    float field_of_view_ = default_field_of_view;
    float near_ = default_near;
    float far_ = default_far;
};

}  // namespace engine
