/*
 * Casts a single ray through the middle of the view for the aiming aids, and finds the camera they
 * cast it from.
 */
#include "commando/missions/CentreRay.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/motion/Physics.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"

engine::SceneObject* CentreRayTarget(engine::Runtime& runtime, const engine::Camera& cam) {
    // Viewport coordinates run from 0 to 1, so 0.5 on both axes is the centre at any resolution.
    const auto hit = engine::Physics::raycast(runtime, cam.viewport_point_to_ray({0.5f, 0.5f}), CentreRayLength);
    return hit ? &hit->transform->object() : nullptr;
}

engine::Camera* MainCameraFor(engine::Runtime& runtime, std::string_view who) {
    engine::Camera* cam = engine::Camera::main(runtime);
    // The null is still returned after the log entry, so callers have to cope with it themselves.
    if (cam == nullptr)
        runtime.log().error(std::string(who) + ": no active camera tagged \"" + std::string(engine::Camera::main_tag) +
                            "\", so it has nothing to aim with");
    return cam;
}
