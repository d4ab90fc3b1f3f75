#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "vehicle/frontend/VehicleList.h"

namespace engine {
class Runtime;
template <class T>
class Binder;
}  // namespace engine

// What the player may do with the vehicle on the stand: buy it with the
// vehicle coins, select it, or not drive it in the chosen scene. Vehicle 0 is
// owned from the first run. A forbidden vehicle can still be bought.
class ShowroomHandler : public engine::Component {
    ENGINE_COMPONENT(ShowroomHandler, engine::Component)
public:
    static void bind(engine::Binder<ShowroomHandler>& b);

    // The current scene's handler, or nullptr when the scene has none.
    static ShowroomHandler* Instance(engine::Runtime& runtime);

    std::vector<std::int32_t> arenaForbiddenCarIDs;
    std::vector<std::int32_t> highwayForbiddenCarIDs;
    engine::Ref<engine::SceneObject> selectButton;
    engine::Ref<engine::SceneObject> cantSelectThisVehicle;
    engine::Ref<engine::SceneObject> buyThisVehicle;
    engine::Ref<engine::SceneObject> notEnoughCoins;
    engine::Ref<engine::Text> priceLabel;
    std::int32_t playerCoins = 0;
    std::int32_t carIndex = 0;
    std::vector<std::int32_t> vehiclePrices;
    bool forbidden = false;
    engine::Ref<engine::Camera> showroomCamera;

    // A shortfall shows the notice with the coins still missing and stores
    // nothing. The purchase is saved at once: coins paid must not be lost.
    void BuyVehicle();
    // Whether the scene chosen keeps vehicle `index` off, as the notice on
    // the stand tells the player.
    bool Forbids(int index) const;
    // Whether the player has vehicle `index`, bought or given; never for an
    // index outside the catalogue.
    bool Owns(int index) const;

    void awake() override;
    void on_enable() override;
    void start() override;
    void update() override;

private:
    void ScanForbidden(const std::vector<std::int32_t>& forbiddenIds);
    void ShowNotice(bool shown);
    // A kind with a template and a price; others are neither sold nor selected.
    bool ForSale(int index) const;
    void CheckContent() const;

    engine::Ref<engine::Text> shortfallText_;
    // The ownership keys, made once so that a frame builds no strings.
    std::array<std::string, VehicleList::count> ownedKeys_;
};
