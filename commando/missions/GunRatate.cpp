/*
 * Spins its object about its own axis, one fixed step per update.
 */
#include "commando/missions/GunRatate.h"

#include "engine/binding/Binder.h"

void GunRatate::bind(engine::Binder<GunRatate>& b) { b.field("speed", &GunRatate::speed); }

void GunRatate::update() { transform().rotate({0.0f, speed, 0.0f}, engine::Space::self); }
