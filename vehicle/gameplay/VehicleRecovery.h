#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {
template <class T>
class Binder;
class SceneObject;
}  // namespace engine

// Puts the player's vehicle (the object tagged "Player") back on the road
// when it is lost, so that it never falls for ever:
//     - VehicleRecovery:
//         floorHeight: -5              # lost when its origin is below this height
//         areaMin: [-10, 0, -1000000]  # the drivable area in x and z (y is not read)
//         areaMax: [10, 0, 1000000]
//         lanes: [/Lanes/Lane 1, /Lanes/Lane 2]   # none: back where it last was safe
//         liftHeight: 0.5              # how far above its last safe height it is set down
// Every physics step in which the vehicle is within the area, above the
// floor and upright is its last safe place. Once it falls below the floor
// or leaves the area, it is set down at that place's distance along the
// road on the nearest lane (x of the lane, facing along it), or where it
// was safe and facing as it did there when the scene has no lanes, upright,
// at rest, and {"event":"vehicle.reset","path":…,"reason":"fell"|"left",
// "x":…,"y":…,"z":…} says so. The gameplay menu's Reset is another thing:
// it keeps the vehicle's speed.
class VehicleRecovery : public engine::Component {
    ENGINE_COMPONENT(VehicleRecovery, engine::Component)
public:
    static void bind(engine::Binder<VehicleRecovery>& b);

    float floorHeight = -5.0f;
    engine::Vec3 areaMin{-1e6f, 0.0f, -1e6f};
    engine::Vec3 areaMax{1e6f, 0.0f, 1e6f};
    std::vector<engine::Ref<engine::SceneObject>> lanes;
    float liftHeight = 0.5f;

    void fixed_update() override;

private:
    enum class Loss { none, fell, left };
    Loss loss_of(const engine::Vec3& at) const;
    void set_down(engine::SceneObject& vehicle, Loss loss);
    // The lane whose x is nearest `x`, or null without lanes.
    const engine::SceneObject* nearest_lane(float x) const;

    engine::Ref<engine::SceneObject> vehicle_;
    bool has_safe_ = false;
    engine::Vec3 safePosition_;
    float safeYaw_ = 0.0f;  // degrees about the vertical
};
