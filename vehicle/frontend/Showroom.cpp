/*
 * Keeps a wrapping index into its own copy of the vehicle catalogue and replaces the model on the
 * stand when the index moves. update() gathers the time that stepping and spawning both wait for,
 * and turns the stored scene choice into two flags that ShowroomHandler reads.
 */
#include "vehicle/frontend/Showroom.h"

#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Remembered.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/frontend/ShowroomHandler.h"

namespace {

constexpr int lastIndex = static_cast<int>(VehicleList::count) - 1;

}  // namespace

void Showroom::bind(engine::Binder<Showroom>& b) {
    b.purpose("The vehicle menu's stand: one vehicle of the catalogue at a time");
    b.field("spawnTransform", &Showroom::spawnTransform, "the spawn point the vehicle on the stand is placed under")
        .required();
    b.method("SpawnCar", &Showroom::SpawnCar, "puts vehicle carIndex on the stand in place of the one there");
    b.method("positiveCarIndex", &Showroom::positiveCarIndex,
             "the next vehicle, wrapping round; at most one step per half second");
    b.method("negativeCarIndex", &Showroom::negativeCarIndex,
             "the previous vehicle, wrapping round; at most one step per half second");
}

Showroom* Showroom::Instance(engine::Runtime& runtime) { return engine::Remembered<Showroom>::get(runtime); }

// The catalogue is copied once, so later changes to VehicleList do not reach the stand. A vehicle
// the scene already tags as the player is adopted as the one shown, and the first SpawnCar() then
// replaces it.
void Showroom::start() {
    if (const VehicleList* catalogue = VehicleList::Instance(runtime()))
        playerCars = catalogue->playerCars;
    else
        log().error(describe() + ": the scene has no VehicleList, so there is nothing to show");
    currentCar = runtime().find_with_tag("Player");
    carIndex = 0;
}

void Showroom::update() {
    const engine::Prefs& prefs = runtime().prefs();
    arenaMode = prefs.holds_string(keys::SceneIndex, scenes::Arena);
    highwayMode = prefs.holds_string(keys::SceneIndex, scenes::Town_Highway) ||
                  prefs.holds_string(keys::SceneIndex, scenes::Town_Highway_Night);
    coolDownTime += static_cast<float>(runtime().time().delta_time());
}

// Called directly, this obeys the cooldown but does not restart it; only Step() does.
void Showroom::SpawnCar() {
    if (coolDownTime < coolDown) return;
    // The vehicle shown last, also while the closed showroom hides it from
    // the search by tag, and anything else the scene tags as the player.
    if (engine::SceneObject* shown = currentCar.get()) runtime().destroy(*shown);
    if (engine::SceneObject* tagged = runtime().find_with_tag("Player")) runtime().destroy(*tagged);
    currentCar = nullptr;
    const engine::Template* vehicle = playerCars.at(static_cast<std::size_t>(carIndex));
    if (vehicle == nullptr) {
        log().warning(describe() + ": " + VehicleList::describe_kind(carIndex) +
                      " has no template; the stand stays empty");
    } else {
        // On the spawn point, so that the vehicle turns with the stand under it.
        engine::SceneObject& spot = *spawnTransform;
        engine::SceneObject& copy =
            runtime().instantiate(*vehicle, spot.transform().position(), spot.transform().rotation(), &spot);
        currentCar = &copy;
        copy.send_message("DisableController");
    }
    // The shortfall was worked out for the vehicle just replaced, so its notice must not stay up
    // for the new one.
    if (ShowroomHandler* handler = ShowroomHandler::Instance(runtime())) handler->notEnoughCoins->set_active(false);
}

void Showroom::positiveCarIndex() { Step(1); }

void Showroom::negativeCarIndex() { Step(-1); }

// A step that comes too early is dropped, not queued: at 0.3 seconds nothing changes, at 0.5 it
// goes through. Forward from lastIndex gives 0, and back from 0 gives lastIndex.
void Showroom::Step(int step) {
    if (coolDownTime < coolDown) return;
    if (step > 0)
        carIndex = carIndex >= lastIndex ? 0 : carIndex + 1;
    else
        carIndex = carIndex <= 0 ? lastIndex : carIndex - 1;
    SpawnCar();
    // SpawnCar() tests the same timer, so resetting it any earlier would leave the old vehicle
    // standing under the new index.
    coolDownTime = 0.0f;
}
