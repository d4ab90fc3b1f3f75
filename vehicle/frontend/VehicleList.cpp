/*
 * Fills a table with one template per vehicle name during awake(), ahead of the components that
 * copy or read it. A template that is not found stays null, and the showroom and its handler take
 * that as a vehicle to be neither shown nor sold.
 */
#include "vehicle/frontend/VehicleList.h"

#include <string>

#include "engine/binding/Binder.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/runtime/Remembered.h"
#include "engine/runtime/Runtime.h"

void VehicleList::bind(engine::Binder<VehicleList>& b) {
    b.purpose("The catalogue of the player's vehicles, one template per kind, by vehicle number");
    // The showroom and the spawner read the catalogue in their own awake and start.
    b.execution_order(-100);
}

VehicleList* VehicleList::Instance(engine::Runtime& runtime) { return engine::Remembered<VehicleList>::get(runtime); }

// Takes any number, so messages can name a bad index: -1 gives just "vehicle -1".
std::string VehicleList::describe_kind(int index) {
    std::string text = "vehicle " + std::to_string(index);
    if (index >= 0 && static_cast<std::size_t>(index) < count)
        text += " (" + std::string(names[static_cast<std::size_t>(index)]) + ")";
    return text;
}

void VehicleList::awake() {
    for (std::size_t i = 0; i < count; ++i) {
        // The position in names is the vehicle number that ownership keys and prices use, so
        // reordering names would shift both.
        const std::string path = "PlayerVehicles/" + std::string(names[i]);
        playerCars[i] = runtime().content().find_template(path);
        if (playerCars[i] == nullptr)
            log().warning(describe() + ": no template " + path + ", so " + describe_kind(static_cast<int>(i)) +
                          " cannot be shown or driven");
    }
}
