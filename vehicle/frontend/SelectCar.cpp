/*
 * Passes the number of the vehicle on the stand to the menu; the showroom only supplies the
 * number, and refusing an unowned vehicle is the menu's part.
 */
#include "vehicle/frontend/SelectCar.h"

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/frontend/MenuHandlerMainMenu.h"
#include "vehicle/frontend/Showroom.h"

void SelectCar::bind(engine::Binder<SelectCar>& b) {
    b.purpose("The showroom's select control");
    b.method("SelectedCar", &SelectCar::SelectedCar,
             "makes the vehicle on the stand the one the stages are driven with");
}

void SelectCar::SelectedCar() {
    MenuHandlerMainMenu* menu = MenuHandlerMainMenu::Instance(runtime());
    const Showroom* showroom = Showroom::Instance(runtime());
    if (menu == nullptr || showroom == nullptr) {
        log().error(describe() + ": selecting needs the vehicle menu and its showroom in the scene");
        return;
    }
    // The index is read at the press, so a step made earlier in the same frame already counts.
    menu->SelectCar(showroom->carIndex);
}
