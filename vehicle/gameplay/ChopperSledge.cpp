/*
 * Places one visible skid by a ray cast from its wheel collider and holds the helicopter's wheels
 * braked. start gathers the colliders of the object's tree once, and update then aligns the skid
 * and brakes the gathered wheels. Wheels added to the tree after start are not braked.
 */
#include "vehicle/gameplay/ChopperSledge.h"

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Ray.h"
#include "engine/motion/Physics.h"
#include "engine/motion/WheelCollider.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/ObjectTree.h"

namespace {

constexpr float parking_brake = 100.0f;

}  // namespace

void ChopperSledge::bind(engine::Binder<ChopperSledge>& b) {
    b.purpose("Puts the helicopter's visible skid on the ground and keeps its wheels braked");
    b.field("col", &ChopperSledge::col, "the WheelCollider whose ground contact places the skid").required();
    b.field("sledge", &ChopperSledge::sledge, "the visible skid moved to where the wheel meets the ground").required();
    b.method("SledgeAlign", &ChopperSledge::SledgeAlign,
             "puts the skid one wheel radius above the ground, or at full suspension reach in the air");
    b.method("Brake", &ChopperSledge::Brake, "brakes every wheel collider of the helicopter so it does not roll");
}

void ChopperSledge::start() {
    allColliders.clear();
    for_each_in_tree<engine::WheelCollider>(object(),
                                            [this](engine::WheelCollider& wheel) { allColliders.emplace_back(wheel); });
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
    // The collider's lengths are multiplied by this object's own vertical scale, for the ray and
    // the skid alike, so the two agree.
    const float s = transform().local_scale().y;
    const auto hit =
        engine::Physics::raycast(runtime(), {origin, -up}, (wheel.suspension_distance() + wheel.radius()) * s);
    // Headless nothing is drawn, so the suspension's diagnostic lines are left out.
    engine::Transform& skid = sledge->transform();
    // Both cases meet at the end of the ray: with a suspension of 0.3, a radius of 0.2 and scale
    // 1, a hit at 0.5 puts the skid 0.3 below the origin, just where a miss puts it, so it does
    // not jump on leaving the ground.
    if (hit)
        skid.set_position(hit->point + up * (wheel.radius() * s));
    else
        skid.set_position(origin - up * (wheel.suspension_distance() * s));
}

void ChopperSledge::Brake() {
    // The torque is set again each frame, which overrides a value set elsewhere in between;
    // references to wheels that are gone are skipped.
    for (const auto& wheel : allColliders)
        if (wheel) wheel->set_brake_torque(parking_brake);
}
