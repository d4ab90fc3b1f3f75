#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "vehicle/frontend/VehicleList.h"

namespace engine {
class Runtime;
template <class T>
class Binder;
}  // namespace engine

// The stand of the vehicle menu: one vehicle of the catalogue at a time,
// stepped through in both directions with wrap-around, at most one step per
// half second. It also tells which kind of scene the player has chosen, for
// the vehicles that may not be driven there.
class Showroom : public engine::Component {
    ENGINE_COMPONENT(Showroom, engine::Component)
public:
    static constexpr float coolDown = 0.5f;

    static void bind(engine::Binder<Showroom>& b);

    // The current scene's showroom, or nullptr when the scene has none.
    static Showroom* Instance(engine::Runtime& runtime);

    std::array<const engine::Template*, VehicleList::count> playerCars{};
    std::int32_t carIndex = 0;
    engine::Ref<engine::SceneObject> spawnTransform;
    bool arenaMode = false;
    bool highwayMode = false;
    engine::Ref<engine::SceneObject> currentCar;
    // Seconds since the last step; it grows only while the showroom updates.
    float coolDownTime = 0.0f;

    // Puts vehicle `carIndex` on the stand in place of the one there, as a
    // child of the spawn point. A kind without a template leaves the stand
    // empty and says so in the log.
    void SpawnCar();
    void positiveCarIndex();
    void negativeCarIndex();

    void start() override;
    void update() override;

private:
    void Step(int step);
};
