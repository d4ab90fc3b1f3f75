/*
 * Turns the vehicle number and scene flags held by Showroom into what the panel offers: buying at
 * a price, selecting, or neither, plus the notice for a forbidden scene. Ownership is the presence
 * of one preference key per vehicle; awake() builds the key names that Owns() and BuyVehicle()
 * rely on. Since update() works the buttons out again from the preferences, a purchase only has to
 * store its result.
 */
#include "vehicle/frontend/ShowroomHandler.h"

#include <algorithm>
#include <string>

#include "core/Balance.h"
#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/FlareLayer.h"
#include "engine/runtime/Remembered.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/frontend/Showroom.h"

void ShowroomHandler::bind(engine::Binder<ShowroomHandler>& b) {
    b.purpose("What the player may do with the vehicle on the stand: buy it with vehicle coins or select it");
    b.field("arenaForbiddenCarIDs", &ShowroomHandler::arenaForbiddenCarIDs,
            "vehicle numbers that may not be driven in an arena scene");
    b.field("highwayForbiddenCarIDs", &ShowroomHandler::highwayForbiddenCarIDs,
            "vehicle numbers that may not be driven on a highway");
    b.field("selectButton", &ShowroomHandler::selectButton,
            "the select button, shown for an owned vehicle the chosen scene allows")
        .required();
    b.field("cantSelectThisVehicle", &ShowroomHandler::cantSelectThisVehicle,
            "the notice that the chosen scene keeps this vehicle off")
        .required();
    b.field("buyThisVehicle", &ShowroomHandler::buyThisVehicle, "the buy button, shown for a vehicle not owned")
        .required();
    b.field("notEnoughCoins", &ShowroomHandler::notEnoughCoins,
            "the notice of a shortfall, with the coins still missing")
        .required();
    b.field("priceLabel", &ShowroomHandler::priceLabel, "the Text that shows the price of the vehicle on the stand")
        .required();
    b.field("vehiclePrices", &ShowroomHandler::vehiclePrices,
            "each vehicle's price in vehicle coins, by vehicle number")
        .required();
    b.field("showroomCamera", &ShowroomHandler::showroomCamera,
            "the camera whose FlareLayer follows the lens-flare setting")
        .required();
    b.method("BuyVehicle", &ShowroomHandler::BuyVehicle,
             "buys the vehicle on the stand with vehicle coins and saves at once");
}

ShowroomHandler* ShowroomHandler::Instance(engine::Runtime& runtime) {
    return engine::Remembered<ShowroomHandler>::get(runtime);
}

void ShowroomHandler::awake() {
    for (std::size_t i = 0; i < VehicleList::count; ++i)
        ownedKeys_[i] = keys::indexed(keys::OwnedCarIndex, static_cast<int>(i));
    // Written only when absent, so the first vehicle is granted once and later runs leave the key
    // alone.
    if (!runtime().prefs().has_key(ownedKeys_[0])) runtime().prefs().set_int(ownedKeys_[0], 1);
    shortfallText_ = notEnoughCoins->get_component_in_children<engine::Text>(true);
    shortfallText_.set_label("the text below notEnoughCoins");
}

// The setting is read on each enabling, so a change made while this component was disabled shows
// the next time it is enabled.
void ShowroomHandler::on_enable() {
    engine::FlareLayer* flares = showroomCamera->object().get_component<engine::FlareLayer>();
    if (flares == nullptr) {
        log().warning(describe() + ": the showroom camera has no FlareLayer to follow the lens-flare setting");
        return;
    }
    flares->set_enabled(runtime().prefs().get_int(keys::LensFlares) != 0);
}

void ShowroomHandler::start() { CheckContent(); }

// Only reports and corrects nothing. ForSale() compares the number with the list's size, so with
// three prices vehicles 0 to 2 can be sold and number 3 cannot.
void ShowroomHandler::CheckContent() const {
    if (vehiclePrices.size() != VehicleList::count)
        log().error(describe() + ": " + std::to_string(vehiclePrices.size()) + " vehicle prices for " +
                    std::to_string(VehicleList::count) + " vehicles; one without a price is not for sale");
    for (const std::int32_t price : vehiclePrices)
        if (price < 0) log().error(describe() + ": price " + std::to_string(price) + " is negative");
}

void ShowroomHandler::update() {
    const Showroom* showroom = Showroom::Instance(runtime());
    if (showroom == nullptr) return;
    carIndex = showroom->carIndex;
    playerCoins = runtime().prefs().get_int(keys::PlayerCoins);

    if (showroom->arenaMode) ScanForbidden(arenaForbiddenCarIDs);
    if (showroom->highwayMode) ScanForbidden(highwayForbiddenCarIDs);
    // No scan runs for other scenes, so a flag and notice left from an earlier choice have to be
    // cleared here.
    if (!showroom->arenaMode && !showroom->highwayMode) {
        forbidden = false;
        ShowNotice(false);
    }

    const bool playable = showroom->playerCars.at(static_cast<std::size_t>(carIndex)) != nullptr;
    if (Owns(carIndex)) {
        buyThisVehicle->set_active(false);
        // An owned vehicle that has no template or is forbidden here ends up with neither button.
        selectButton->set_active(playable && !forbidden);
    } else if (ForSale(carIndex)) {
        buyThisVehicle->set_active(true);
        selectButton->set_active(false);
        priceLabel->set_text(std::to_string(vehiclePrices[static_cast<std::size_t>(carIndex)]));
    } else {
        buyThisVehicle->set_active(false);
        selectButton->set_active(false);
    }
}

// The first entry that names the vehicle forbids it; an entry before it, or
// a list without it, clears the flag; an empty list leaves it as it was.
void ShowroomHandler::ScanForbidden(const std::vector<std::int32_t>& forbiddenIds) {
    for (const std::int32_t id : forbiddenIds) {
        if (id == carIndex) {
            forbidden = true;
            ShowNotice(true);
            // Stopping at the match matters: for vehicle 5 and the list {5, 2}, going on to the 2
            // would clear the flag again. With {2, 5} the 2 clears it first and the 5 then sets
            // it.
            return;
        }
        forbidden = false;
        ShowNotice(false);
    }
}

// Works from the lists and the showroom's flags without touching `forbidden`, so it can answer for
// a vehicle that is not on the stand. An empty list forbids nothing here, and neither does a
// missing showroom.
bool ShowroomHandler::Forbids(int index) const {
    const Showroom* showroom = Showroom::Instance(runtime());
    if (showroom == nullptr) return false;
    const auto listed = [index](const std::vector<std::int32_t>& ids) {
        return std::ranges::find(ids, index) != ids.end();
    };
    return (showroom->arenaMode && listed(arenaForbiddenCarIDs)) ||
           (showroom->highwayMode && listed(highwayForbiddenCarIDs));
}

// The range is tested before the key array is indexed, which lets callers pass any number. The
// stored value is not looked at: a key holding 0 would count as owned too.
bool ShowroomHandler::Owns(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < ownedKeys_.size() &&
           runtime().prefs().has_key(ownedKeys_[static_cast<std::size_t>(index)]);
}

void ShowroomHandler::ShowNotice(bool shown) { cantSelectThisVehicle->set_active(shown); }

// at() throws for a number outside the catalogue, so callers must pass one in range; Showroom's
// stepping keeps its index there.
bool ShowroomHandler::ForSale(int index) const {
    const Showroom* showroom = Showroom::Instance(runtime());
    return showroom != nullptr && showroom->playerCars.at(static_cast<std::size_t>(index)) != nullptr &&
           static_cast<std::size_t>(index) < vehiclePrices.size();
}

void ShowroomHandler::BuyVehicle() {
    // Read afresh: coins earned or a step taken earlier in this frame count.
    if (const Showroom* showroom = Showroom::Instance(runtime())) carIndex = showroom->carIndex;
    playerCoins = runtime().prefs().get_int(keys::PlayerCoins);
    if (!ForSale(carIndex)) {
        log().warning(describe() + ": " + VehicleList::describe_kind(carIndex) + " is not for sale");
        return;
    }
    // A second press in the same frame, before update() hides the button, finds the key already
    // stored and is not charged again.
    if (Owns(carIndex)) return;
    const std::int32_t price = vehiclePrices[static_cast<std::size_t>(carIndex)];
    if (playerCoins < price) {
        notEnoughCoins->set_active(true);
        // With a price of 5000 and 3200 coins the notice says 1800. The subtraction is done in 64
        // bits, so even a negative stored balance cannot overflow it.
        shortfallText_->set_text("You have to earn " + std::to_string(std::int64_t{price} - playerCoins) +
                                 " tokens too. Or you can buy tokens from here!");
        return;
    }
    notEnoughCoins->set_active(false);
    runtime().prefs().set_int(ownedKeys_[static_cast<std::size_t>(carIndex)], 1);
    runtime().prefs().set_int(keys::PlayerCoins, add_saturating(playerCoins, -std::int64_t{price}));
    // Ownership and the reduced balance are both set before this one save, so neither is saved
    // here without the other.
    runtime().prefs().save();
}
