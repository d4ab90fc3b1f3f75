/*
 * Watches the tagged vehicle each physics step and remembers the last pose that counted as safe.
 * When loss_of reports a fall or an exit from the area, set_down rebuilds a pose from that memory,
 * moved onto the nearest lane if there is one. The remembered pose is only written while the
 * vehicle is not lost, so a recovery never starts from a lost position.
 */
#include "vehicle/gameplay/VehicleRecovery.h"

#include <cmath>
#include <string_view>

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quat.h"
#include "engine/motion/RigidBody.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"
#include "vehicle/gameplay/VehicleTags.h"

namespace {

// How far from the vertical the vehicle's up axis may lean while it counts
// as upright: cos 45 degrees.
constexpr float upright_cosine = 0.7071f;

}  // namespace

void VehicleRecovery::bind(engine::Binder<VehicleRecovery>& b) {
    b.purpose("Puts the player's vehicle back on the road when it falls below the floor or leaves the area");
    b.field("floorHeight", &VehicleRecovery::floorHeight, "metres below which the vehicle counts as fallen");
    b.field("areaMin", &VehicleRecovery::areaMin, "the drivable area's low corner in x and z, in metres (y not read)");
    b.field("areaMax", &VehicleRecovery::areaMax, "the drivable area's high corner in x and z, in metres (y not read)");
    b.field("lanes", &VehicleRecovery::lanes,
            "the lanes it is set down on, the nearest in x; none: where it was last safe");
    b.field("liftHeight", &VehicleRecovery::liftHeight, "metres above its last safe height it is set down");
}

// The height is tested first, so a vehicle both too low and outside the area reports fell. The
// limits themselves are still inside: with floorHeight -5, a y of -5 is fine and -5.1 is lost.
VehicleRecovery::Loss VehicleRecovery::loss_of(const engine::Vec3& at) const {
    if (at.y < floorHeight) return Loss::fell;
    if (at.x < areaMin.x || at.x > areaMax.x || at.z < areaMin.z || at.z > areaMax.z) return Loss::left;
    return Loss::none;
}

void VehicleRecovery::fixed_update() {
    // Searched again on each step while the reference is empty, so a vehicle that appears later is
    // still found.
    if (!vehicle_) vehicle_ = runtime().find_with_tag(vehicle_tags::Player);
    engine::SceneObject* vehicle = vehicle_.get();
    if (vehicle == nullptr) return;
    const engine::Transform& pose = vehicle->transform();
    const engine::Vec3 at = pose.position();
    const Loss loss = loss_of(at);
    if (loss == Loss::none) {
        // Where it was placed counts as safe, whichever way it stands.
        if (!has_safe_ || pose.up().y >= upright_cosine) {
            // Once set this stays true, and from then on a vehicle leaning more than 45 degrees
            // keeps the older pose.
            has_safe_ = true;
            safePosition_ = at;
            safeYaw_ = pose.euler_angles().y;
        }
        return;
    }
    // Until the vehicle has once been inside the limits there is no place to return it to, so it
    // is left alone.
    if (has_safe_) set_down(*vehicle, loss);
}

const engine::SceneObject* VehicleRecovery::nearest_lane(float x) const {
    const engine::SceneObject* nearest = nullptr;
    float gap = 0.0f;
    for (const engine::Ref<engine::SceneObject>& each : lanes) {
        const engine::SceneObject* lane = each.get();
        if (lane == nullptr) continue;
        const float away = std::abs(lane->transform().position().x - x);
        // Strictly less, so the earlier lane wins a tie: for x 0 and lanes at -2 and 2, the first
        // is kept.
        if (nearest == nullptr || away < gap) {
            nearest = lane;
            gap = away;
        }
    }
    return nearest;
}

void VehicleRecovery::set_down(engine::SceneObject& vehicle, Loss loss) {
    // Works on a copy, so the lift does not add up over repeated recoveries: a safe height of 0.2
    // with a lift of 0.5 gives 0.7 each time.
    engine::Vec3 at = safePosition_;
    float yaw = safeYaw_;
    if (const engine::SceneObject* lane = nearest_lane(at.x)) {
        at.x = lane->transform().position().x;
        yaw = lane->transform().euler_angles().y;
    }
    at.y += liftHeight;
    engine::Transform& pose = vehicle.transform();
    pose.set_position(at);
    // Only the yaw is restored, which drops any pitch and roll.
    pose.set_rotation(engine::Quat::angle_axis(yaw, engine::Vec3::up()));
    if (engine::RigidBody* body = vehicle.get_component<engine::RigidBody>()) {
        // Otherwise the speed of the fall would carry on from the new position.
        body->set_velocity(engine::Vec3::zero());
        body->set_angular_velocity(engine::Vec3::zero());
    }
    const engine::Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string_view reason = loss == Loss::fell ? "fell" : "left";
    trace.emit("vehicle.reset", {{"path", vehicle.path()},
                                 {"reason", reason},
                                 {"x", static_cast<double>(at.x)},
                                 {"y", static_cast<double>(at.y)},
                                 {"z", static_cast<double>(at.z)}});
}
