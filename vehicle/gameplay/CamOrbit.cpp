/*
 * Keeps a camera at a damped distance and angle around its target. on_enable stores the transform
 * and reads the starting angles, update takes the wanted distance from the slider, and late_update
 * applies the look axes, limits and damping. The wanted distance is orbitSettings.distance, while
 * m_orbitDistance is the one in use and trails behind it.
 */
#include "vehicle/gameplay/CamOrbit.h"

#include "engine/binding/Binder.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/TouchInput.h"
#include "engine/runtime/Runtime.h"

void CamOrbit::bind(engine::Binder<CamOrbit>& b) {
    b.purpose("An orbit camera the player turns round a target and zooms with a slider");
    b.field("target", &CamOrbit::target, "the object the camera circles and looks at");
    b.field("ZoomSlider", &CamOrbit::ZoomSlider,
            "the Slider that sets the orbit distance; written back as the distance changes")
        .required();
    b.field("orbitSettings", &CamOrbit::orbitSettings,
            "speeds, pitch limits (degrees), distance limits (metres) and damping of the orbit");
    b.method("InitializeMouseOrbit", &CamOrbit::InitializeMouseOrbit,
             "takes the yaw and pitch from the camera's pose and the distance from orbitSettings");
    b.method("DoMouseOrbit", &CamOrbit::DoMouseOrbit,
             "turns and zooms by this frame's look axes and scroll, within the limits");
}

void CamOrbit::on_enable() {
    m_transform = &transform();
    InitializeMouseOrbit();
}

void CamOrbit::InitializeMouseOrbit() {
    m_orbitDistance = orbitSettings.distance;
    const engine::Vec3 euler = transform().euler_angles();
    m_orbitX = euler.y;
    // Euler angles read back in [0, 360): a camera tilted up by 10 degrees
    // reads 350, which the pitch limits would clamp to their top. The pitch
    // is taken signed, as the limits mean it.
    m_orbitY = engine::delta_angle(0.0f, euler.x);
}

// The slider overwrites the distance before DoMouseOrbit adds the scroll, so scrolling shifts the
// zoom from the slider's value and does not build up over frames.
void CamOrbit::update() { orbitSettings.distance = ZoomSlider->value(); }

void CamOrbit::late_update() { DoMouseOrbit(); }

void CamOrbit::DoMouseOrbit() {
    // A camera never enabled has no transform of its own to move yet.
    if (!target || m_transform == nullptr) return;
    const engine::TouchInput& input = runtime().touch_input();
    CameraOrbitSettings& s = orbitSettings;
    m_orbitX += input.axis(engine::InputAxis::mouse_x) * s.horizontalSpeed;
    // Subtracting makes a positive look axis lower the pitch, which swings the camera down round
    // the target; a positive pitch puts it above.
    m_orbitY -= input.axis(engine::InputAxis::mouse_y) * s.verticalSpeed;
    s.distance -= input.axis(engine::InputAxis::mouse_scroll_wheel) * s.distanceSpeed;
    m_orbitY = engine::clamp(m_orbitY, s.minVerticalAngle, s.maxVerticalAngle);
    s.distance = engine::clamp(s.distance, s.minDistance, s.maxDistance);
    // A damping of 0.25 moves from 10 towards 20 by 2.5 in one frame; 1 or more arrives at once.
    m_orbitDistance = engine::lerp(m_orbitDistance, s.distance, s.distanceDamping);

    engine::Transform& own = *m_transform;
    const engine::Quat rotation =
        engine::slerp(own.rotation(), engine::Quat::from_euler({m_orbitY, m_orbitX, 0.0f}), s.orbitDamping);
    own.set_rotation(rotation);
    // The position is built from the damped rotation, not the wanted one, so the camera still
    // faces the target while a turn is easing in. With no rotation and a distance of 10 it sits 10
    // behind the target on z.
    own.set_position(target->transform().position() + rotation * engine::Vec3{0.0f, 0.0f, -m_orbitDistance});
}
