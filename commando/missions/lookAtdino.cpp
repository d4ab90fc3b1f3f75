/*
 * Fills a bar from the hit points of whatever target the centre ray finds each frame. The full
 * mark is read once at start, from the NpcDamage beside this component, so a target is measured
 * against that figure and not against a maximum of its own. A frame with no camera or no hit
 * changes nothing.
 */
#include "commando/missions/lookAtdino.h"

#include "commando/missions/CentreRay.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/shooter/NpcDamage.h"
#include "engine/ui/Image.h"

void lookAtdino::bind(engine::Binder<lookAtdino>& b) {
    b.purpose("The health bar of the living target under the middle of the screen");
    b.field("health", &lookAtdino::health,
            "the Image whose fill shows the target's hit points over this one's at start")
        .required();
}

void lookAtdino::start() {
    _characterDamage = object().get_component<engine::NpcDamage>();
    cam = MainCameraFor(runtime(), describe());
    // Without one, divide keeps its 0 and the bar shows empty for every target.
    if (engine::NpcDamage* own = _characterDamage.get())
        divide = own->hit_points();
    else
        log().error(describe() + ": no NpcDamage on its object, so the bar has no full health to show against");
}

void lookAtdino::update() {
    const engine::Camera* camera = cam.get();
    if (camera == nullptr) return;
    engine::SceneObject* hit = CentreRayTarget(runtime(), *camera);
    if (hit == nullptr) return;
    if (hit->tag() != FleshTag) {
        log().info("raynot");
        health->object().set_active(false);
        return;
    }
    health->object().set_active(true);
    // With a divide of 200, a target at 50 hit points gives a fill of 0.25.
    const engine::NpcDamage* damage = hit->get_component<engine::NpcDamage>();
    if (damage == nullptr) {
        if (reported_.get() != hit)
            log().error(describe() + ": " + hit->path() + " is tagged \"Flesh\" but has no NpcDamage to show");
        // Looking away and back at the same object logs nothing new.
        reported_ = hit;
        return;
    }
    // A reference of no health (a target that started dead) shows an empty bar, not a division by zero.
    health->set_fill_amount(divide > 0.0f ? damage->hit_points() / divide : 0.0f);
}
