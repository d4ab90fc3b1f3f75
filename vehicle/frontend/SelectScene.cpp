/*
 * A press hands the button's scene name to the current scene's menu as the chosen stage; loading
 * it is a separate call on the menu.
 */
#include "vehicle/frontend/SelectScene.h"

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/frontend/MenuHandlerMainMenu.h"

void SelectScene::bind(engine::Binder<SelectScene>& b) {
    b.purpose("A stage button that remembers its scene as the player's choice");
    b.field("sceneName", &SelectScene::sceneName, "the scene of the stage this button chooses").required();
    b.method("OnClick", &SelectScene::OnClick, "makes sceneName the stage the vehicle menu starts");
}

// The name goes on unchecked, and without a menu the press is logged and changes nothing.
void SelectScene::OnClick() {
    MenuHandlerMainMenu* menu = MenuHandlerMainMenu::Instance(runtime());
    if (menu == nullptr) {
        log().error(describe() + ": there is no vehicle menu to choose the stage \"" + sceneName + "\"");
        return;
    }
    menu->SelectScene(sceneName);
}
