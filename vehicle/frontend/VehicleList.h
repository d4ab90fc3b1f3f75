#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class Runtime;
struct Template;
template <class T>
class Binder;
}  // namespace engine

// The catalogue of the player's vehicles: one template per kind, loaded by
// name from templates/PlayerVehicles/<Kind>.yaml. A kind's number is its index
// everywhere: catalogue slot, price slot, ownership key and "CarIndex".
class VehicleList : public engine::Component {
    ENGINE_COMPONENT(VehicleList, engine::Component)
public:
    enum class Vehicle_List { Travis, Rebel, PD, Sahin, Chief, Iceberg, Monster, Medic, Chopper, Bull, Tiger };
    static constexpr std::size_t count = static_cast<std::size_t>(Vehicle_List::Tiger) + 1;
    static constexpr std::array<std::string_view, count> names = {
        "Travis", "Rebel", "PD", "Sahin", "Chief", "Iceberg", "Monster", "Medic", "Chopper", "Bull", "Tiger"};

    static void bind(engine::Binder<VehicleList>& b);

    // The current scene's catalogue, or nullptr when the scene has none.
    static VehicleList* Instance(engine::Runtime& runtime);

    // Slot i holds the template of kind i, or nullptr where the content has
    // none: a kind without a template cannot be shown, sold or driven.
    std::array<const engine::Template*, count> playerCars{};

    // Kind `index` by name ("vehicle 4 (Chief)"), or "vehicle 12" when there is none.
    static std::string describe_kind(int index);

    void awake() override;
};
