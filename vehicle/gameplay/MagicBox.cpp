/*
 * Answers two scene events by switching scene objects: one sets an animator flag on the platform,
 * the other swaps the labels and hands the score to a DisplayTotal found under the win label.
 */
#include "vehicle/gameplay/MagicBox.h"

#include "engine/animation/Animator.h"
#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "vehicle/gameplay/DisplayTotal.h"
#include "vehicle/gameplay/RequiredComponent.h"

void MagicBox::bind(engine::Binder<MagicBox>& b) {
    b.field("platform", &MagicBox::platform).required();
    b.field("winLabel", &MagicBox::winLabel).required();
    b.field("looseLabel", &MagicBox::looseLabel).required();
    b.method("AnimateBox", &MagicBox::AnimateBox);
    b.method("DisplayScore", &MagicBox::DisplayScore);
}

// A platform without an Animator ends in the MissingReference that component_of throws.
void MagicBox::AnimateBox() { component_of<engine::Animator>(*platform).set_bool("PlatformEngaged", true); }

void MagicBox::DisplayScore(int score) {
    looseLabel->set_active(false);
    winLabel->set_active(true);
    if (auto* total = winLabel->get_component_in_children<DisplayTotal>(true)) total->Display(score);
}
