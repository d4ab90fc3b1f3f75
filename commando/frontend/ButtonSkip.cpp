/*
 * Deactivates the object it sits on when its bound method is called; nothing in this class
 * reactivates it.
 */
#include "commando/frontend/ButtonSkip.h"

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"

void ButtonSkip::bind(engine::Binder<ButtonSkip>& b) {
    b.purpose("A button, or the panel it sits on, that hides itself when pressed");
    b.method("OnClick", &ButtonSkip::OnClick, "hides this object");
}

void ButtonSkip::OnClick() { object().set_active(false); }
