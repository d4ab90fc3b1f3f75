/*
 * Stores a steering scheme when its button is used and keeps the button's picture in step with the
 * stored choice. The buttons share no state but the preference: Check writes it, and each button's
 * update reads it, so choosing one scheme also resets the picture of the other. awake must come
 * first, as it finds the Image and remembers its original picture.
 */
#include "settings/ControllerType.h"

#include "core/PrefKeys.h"
#include "engine/binding/Binder.h"
#include "engine/core/MissingReference.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"

void ControllerType::bind(engine::Binder<ControllerType>& b) {
    b.purpose("A steering-scheme button: stores its scheme and switches the player's tilt steering");
    b.field("_controllerType", &ControllerType::_controllerType,
            "the scheme this button picks: keypad or accelerometer")
        .required();
    b.field("enabledTexture", &ControllerType::enabledTexture,
            "the picture the button's Image shows while its scheme is the stored one")
        .required();
    b.method("Check", &ControllerType::Check, "stores this button's scheme and tells the player to use it");
}

void ControllerType::awake() {
    sprite = object().get_component<engine::Image>();
    sprite.set_label("sprite");
    if (!sprite) throw engine::MissingReference(describe() + " needs an Image on its object");
    // Taken before update can replace the picture; otherwise the picture for an unchosen button
    // would be lost.
    defaultTexture = sprite->sprite();
}

void ControllerType::Check() {
    // A menu has no player: the choice is still stored and nothing is sent.
    engine::SceneObject* player = runtime().find_with_tag("Player");
    // A value that is neither scheme stores nothing and sends nothing.
    if (_controllerType == keypad) {
        runtime().prefs().set_int(keys::ControllerType, keypad);
        if (player != nullptr) player->send_message("DisableAccelerometer");
    } else if (_controllerType == accelerometer) {
        runtime().prefs().set_int(keys::ControllerType, accelerometer);
        if (player != nullptr) player->send_message("EnableAccelerometer");
    }
}

void ControllerType::update() {
    if (!sprite) return;
    const std::int32_t stored = runtime().prefs().get_int(keys::ControllerType, keypad);
    // With an unknown stored value the pictures stay as they are; a missing entry reads as keypad
    // and so marks the keypad button.
    if (stored != keypad && stored != accelerometer) return;
    const engine::Sprite* wanted = stored == _controllerType ? enabledTexture : defaultTexture;
    if (sprite->sprite() != wanted) sprite->set_sprite(wanted);
}
