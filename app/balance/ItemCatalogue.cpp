/*
 * Boots each shop's scene in a runtime of its own, steps it one frame and copies the names and
 * prices from the shop object found there into a catalogue.
 */
#include "app/balance/ItemCatalogue.h"

#include "core/SceneNames.h"
#include "commando/frontend/WeaponSwitch.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeOptions.h"
#include "vehicle/frontend/ShowroomHandler.h"
#include "vehicle/frontend/VehicleList.h"

namespace {

// A scene after its first frame, when every component has started.
template <class Shop, class Read>
void read_shop(const engine::ContentLibrary& content, std::string_view scene, Read read) {
    engine::RuntimeOptions options;
    options.clock_start = 0;
    engine::Runtime runtime(content, options);
    runtime.boot(std::string(scene));
    runtime.step_frame();
    // The runtime ends with this call, so read must copy what it keeps. A scene without such an
    // object leaves its list empty.
    if (const Shop* shop = runtime.find_object_of_type<Shop>()) read(*shop);
}

}  // namespace

ItemCatalogue read_item_catalogue(const engine::ContentLibrary& content) {
    ItemCatalogue catalogue;
    read_shop<WeaponSwitch>(content, scenes::Inventory, [&](const WeaponSwitch& armory) {
        // The prices decide how many items there are; one without a name is called by its index,
        // such as "weapon 7".
        for (std::size_t i = 0; i < armory.prices.size(); ++i)
            catalogue.weapons.push_back(
                {i < armory.gameObjectNames.size() ? armory.gameObjectNames[i] : "weapon " + std::to_string(i),
                 armory.prices[i]});
    });
    read_shop<ShowroomHandler>(content, scenes::VehicleMainMenu, [&](const ShowroomHandler& showroom) {
        for (std::size_t i = 0; i < showroom.vehiclePrices.size(); ++i)
            catalogue.vehicles.push_back(
                {i < VehicleList::count ? std::string(VehicleList::names[i]) : "vehicle " + std::to_string(i),
                 showroom.vehiclePrices[i]});
    });
    return catalogue;
}
