/*
 * Hides a panel after its exit clip. Swape only starts the routine and returns; Close then does
 * the work over the following frames.
 */
#include "commando/frontend/PanelSwitching.h"

#include "engine/animation/Animation.h"
#include "engine/binding/Binder.h"
#include "engine/core/MissingReference.h"

void PanelSwitching::bind(engine::Binder<PanelSwitching>& b) {
    b.purpose("Closes a panel with its exit animation");
    b.method("Swape", &PanelSwitching::Swape,
             "plays the panel's clip \"exit\" and hides the panel once the clip has run");
}

void PanelSwitching::Swape(engine::SceneObject* panel) {
    engine::Ref<engine::SceneObject> target(panel);
    target.set_label("panel");
    start_routine(Close(target));
}

engine::Routine PanelSwitching::Close(engine::Ref<engine::SceneObject> panel) {
    co_await engine::next_frame();
    auto* animation = panel->get_component_in_children<engine::Animation>();
    // Thrown before anything is played or hidden, so the panel stays active.
    if (animation == nullptr) throw engine::MissingReference(panel->path() + " has no Animation to play \"exit\"");
    animation->play("exit");
    // A fixed wait, not tied to the clip's length: a clip longer than 0.3 seconds is cut off when
    // the panel is hidden.
    co_await engine::wait_seconds(0.3f);
    panel->set_active(false);
}
