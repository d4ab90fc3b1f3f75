/*
 * Turns its object a fixed step on each update: at 0.5 and 60 frames a second, 30 degrees per
 * second.
 */
#include "commando/missions/GunRatate.h"

#include "engine/binding/Binder.h"

void GunRatate::bind(engine::Binder<GunRatate>& b) {
    b.purpose("A turntable for a displayed weapon");
    b.field("speed", &GunRatate::speed, "degrees turned about its own vertical axis each frame");
}

void GunRatate::update() { transform().rotate({0.0f, speed, 0.0f}, engine::Space::self); }
