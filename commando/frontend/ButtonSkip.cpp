/*
 * Deactivates its own object when the bound method OnClick is called.
 */
#include "commando/frontend/ButtonSkip.h"

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"

void ButtonSkip::bind(engine::Binder<ButtonSkip>& b) { b.method("OnClick", &ButtonSkip::OnClick); }

void ButtonSkip::OnClick() { object().set_active(false); }
