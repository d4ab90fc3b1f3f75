#include "vehicle/gameplay/ChopperSledge.h"

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Ray.h"
#include "engine/motion/Physics.h"
#include "engine/motion/WheelCollider.h"
#include "engine/runtime/Runtime.h"

namespace {

constexpr float parking_brake = 100.0f;

void collect_wheels(const engine::SceneObject& at, std::vector<engine::Ref<engine::WheelCollider>>& out) {
    for (engine::Component* component : at.components())
        if (auto* wheel = dynamic_cast<engine::WheelCollider*>(component)) out.emplace_back(wheel);
    for (const engine::SceneObject* child : at.children())
        if (child->active_self()) collect_wheels(*child, out);
}

}  // namespace

void ChopperSledge::bind(engine::Binder<ChopperSledge>& b) {
    b.field("col", &ChopperSledge::col).required();
    b.field("sledge", &ChopperSledge::sledge).required();
    b.method("SledgeAlign", &ChopperSledge::SledgeAlign);
    b.method("Brake", &ChopperSledge::Brake);
}

void ChopperSledge::start() {
    allColliders.clear();
    collect_wheels(object(), allColliders);
}

void ChopperSledge::update() {
    SledgeAlign();
    Brake();
}

void ChopperSledge::SledgeAlign() {
    const engine::WheelCollider& wheel = *col;
    const engine::Transform& frame = wheel.transform();
    const engine::Vec3 origin = frame.transform_point(wheel.center());
    const engine::Vec3 up = frame.up();
    const float s = transform().local_scale().y;
    const auto hit =
        engine::Physics::raycast(runtime(), {origin, -up}, (wheel.suspension_distance() + wheel.radius()) * s);
    // Headless nothing is drawn, so the suspension's diagnostic lines are left out.
    engine::Transform& skid = sledge->transform();
    if (hit)
        skid.set_position(hit->point + up * (wheel.radius() * s));
    else
        skid.set_position(origin - up * (wheel.suspension_distance() * s));
}

void ChopperSledge::Brake() {
    for (const auto& wheel : allColliders)
        if (wheel) wheel->set_brake_torque(parking_brake);
}
