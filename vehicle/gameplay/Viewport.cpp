/*
 * Keeps a canvas marker over the vehicle. The camera, vehicle and canvas rectangle are looked up
 * once in start, and late_update then projects the vehicle's position through them every frame.
 */
#include "vehicle/gameplay/Viewport.h"

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "vehicle/gameplay/MenuHandlerGameplay.h"
#include "vehicle/gameplay/VehicleTags.h"

void Viewport::bind(engine::Binder<Viewport>& b) {
    b.purpose("Places its marker on the gameplay canvas over the player's vehicle each frame, at the vehicle's point on the main camera's view");
}

void Viewport::start() {
    // The camera may sit on a child of the tagged object, hence the search through its children.
    if (engine::SceneObject* rig = runtime().find_with_tag(engine::Camera::main_tag))
        mainCamera = rig->get_component_in_children<engine::Camera>();
    player = runtime().find_with_tag(vehicle_tags::Player);
    if (MenuHandlerGameplay* menu = MenuHandlerGameplay::Instance(runtime()))
        wsRT = menu->gameplayCanvas->get_component<engine::RectTransform>();
    mainCamera.set_label("mainCamera (the camera of the object tagged MainCamera)");
    if (!player) log().warning(describe() + ": no object tagged Player to follow");
    wsRT.set_label("wsRT (the RectTransform of the gameplay menu's gameplayCanvas)");
}

void Viewport::late_update() {
    // A scene whose vehicle could not be made has nothing to follow.
    if (!player) return;
    const engine::Vec3 point = mainCamera->world_to_viewport_point(player->transform().position());
    const engine::Vec2& size = wsRT->size();
    // Scales the view fraction to canvas units and moves the origin from corner to centre: on an
    // 800 by 600 canvas, (0.75, 0.5) becomes (200, 0).
    transform().set_local_position({point.x * size.x - 0.5f * size.x, point.y * size.y - 0.5f * size.y, 0.0f});
}
