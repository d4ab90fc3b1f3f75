/*
 * At start, moves the rigid body's centre of mass to the marker, and throws when the object has no
 * body.
 */
#include "vehicle/gameplay/SetCOM.h"

#include "engine/binding/Binder.h"
#include "engine/core/MissingReference.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/RigidBody.h"

void SetCOM::bind(engine::Binder<SetCOM>& b) {
    b.purpose("Puts the centre of mass of its object's rigid body at a marker");
    b.field("COM", &SetCOM::COM, "the child object that marks the centre of mass").required();
}

void SetCOM::start() {
    auto* body = object().get_component<engine::RigidBody>();
    if (body == nullptr) throw engine::MissingReference(describe() + " needs a RigidBody on its object");
    // Scaled axis by axis: a marker at local y 0.5 under a y scale of 2 gives 1.0.
    body->set_center_of_mass(engine::scale(COM->transform().local_position(), transform().local_scale()));
}
