/*
 * Asks the subclass's IsCurrent on every update and touches the Image only when the picture it
 * shows is the wrong one.
 */
#include "settings/GraphicsIndicator.h"

#include "engine/core/MissingReference.h"

void GraphicsIndicator::bind(engine::Binder<GraphicsIndicator>& b) {
    b.purpose("What the graphics setting buttons share: a picture lit while the button's choice is current");
}

void GraphicsIndicator::awake() {
    sprite = object().get_component<engine::Image>();
    sprite.set_label("sprite");
    if (!sprite) throw engine::MissingReference(describe() + " needs an Image on its object");
    // Has to be read here, before update first replaces the Image's picture with onSprite.
    offSprite = sprite->sprite();
}

void GraphicsIndicator::update() {
    if (!sprite) return;
    const engine::Sprite* wanted = IsCurrent() ? onSprite : offSprite;
    if (sprite->sprite() != wanted) sprite->set_sprite(wanted);
}
