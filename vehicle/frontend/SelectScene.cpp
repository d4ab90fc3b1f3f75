/*
 * Forwards a stage button's scene name to the menu, which is looked up on each click. Without a
 * menu the click only logs an error that names the stage.
 */
#include "vehicle/frontend/SelectScene.h"

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/frontend/MenuHandlerMainMenu.h"

void SelectScene::bind(engine::Binder<SelectScene>& b) {
    b.field("sceneName", &SelectScene::sceneName).required();
    b.method("OnClick", &SelectScene::OnClick);
}

void SelectScene::OnClick() {
    MenuHandlerMainMenu* menu = MenuHandlerMainMenu::Instance(runtime());
    if (menu == nullptr) {
        log().error(describe() + ": there is no vehicle menu to choose the stage \"" + sceneName + "\"");
        return;
    }
    menu->SelectScene(sceneName);
}
