/*
 * Plays the outcome of a prize box in two independent steps: one engages the platform's animation,
 * the other swaps the labels and writes the amount.
 */
#include "vehicle/gameplay/MagicBox.h"

#include "engine/animation/Animator.h"
#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "vehicle/gameplay/DisplayTotal.h"
#include "vehicle/gameplay/RequiredComponent.h"

void MagicBox::bind(engine::Binder<MagicBox>& b) {
    b.purpose("A prize box that raises its platform and shows the amount won");
    b.field("platform", &MagicBox::platform, "the platform whose Animator raises it").required();
    b.field("winLabel", &MagicBox::winLabel, "the label shown with the amount won").required();
    b.field("looseLabel", &MagicBox::looseLabel, "the label shown until a win").required();
    b.method("AnimateBox", &MagicBox::AnimateBox, "raises the platform");
    b.method("DisplayScore", &MagicBox::DisplayScore,
             "hides the lose label and shows the win label with the amount given");
}

// Only sets the bool; the movement is up to the Animator. Nothing here clears it, so a repeated
// call changes nothing.
void MagicBox::AnimateBox() { component_of<engine::Animator>(*platform).set_bool("PlatformEngaged", true); }

void MagicBox::DisplayScore(int score) {
    looseLabel->set_active(false);
    winLabel->set_active(true);
    // A win label without a DisplayTotal in it is still shown, only with no amount written.
    if (auto* total = winLabel->get_component_in_children<DisplayTotal>(true)) total->Display(score);
}
