/*
 * Chooses the crosshair's clip from a ray cast through the screen's centre. Start looks up the
 * main camera and the Animation once; each update casts the ray, compares the hit object's tag
 * with FleshTag and plays the matching clip.
 */
#include "commando/missions/CrosssHairTransform.h"

#include <string_view>

#include "commando/missions/CentreRay.h"
#include "engine/animation/Animation.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

void CrosssHairTransform::bind(engine::Binder<CrosssHairTransform>& b) {
    b.purpose("The crosshair: plays its on-target or off-target clip for what lies under the middle of the screen");
}

void CrosssHairTransform::start() {
    cam = MainCameraFor(runtime(), describe());
    animation_ = object().get_component<engine::Animation>();
    if (!animation_) log().error(describe() + ": no Animation on its object to play the crosshair's clips");
}

void CrosssHairTransform::update() {
    const engine::Camera* camera = cam.get();
    engine::Animation* animation = animation_.get();
    // Start has already logged what is missing, so update stays quiet instead of repeating it
    // every frame.
    if (camera == nullptr || animation == nullptr) return;
    const engine::SceneObject* hit = CentreRayTarget(runtime(), *camera);
    // Open sky, or anything beyond the ray's length, leaves the current clip alone.
    if (hit == nullptr) return;
    const std::string_view clip = hit->tag() == FleshTag ? "crosshair" : "crosshairout";
    // Restarting the clip that already plays would hold the crosshair on its first frame.
    if (!animation->is_playing(clip)) animation->play(clip);
}
