/*
 * Turns the dinosaur's hit state and its distance to the player into strolling, charging, biting
 * or dying. The base update advances fireCounter and then calls Think, which picks one action for
 * the frame. Attack holds the animal in place and hands over to Bite, which uses that counter to
 * space the damage out. Strolling and death are left to WildlifeAi.
 */
#include "commando/missions/DinoAi.h"

#include "core/PrefKeys.h"
#include "engine/audio/AudioSource.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/shooter/FpsPlayer.h"

namespace {

constexpr float bite_damage = 10.0f;

}  // namespace

void DinoAi::bind(engine::Binder<DinoAi>& b) {
    b.purpose("A dinosaur that charges and bites the player and pays 20 coins after its third hit");
}

void DinoAi::start() {
    WildlifeAi::start();
    // Looks on the dinosaur's own object alone, not below it; Clips dereferences this reference.
    animation_ = object().get_component<engine::Animation>();
    animation_.set_label("Animation on the dinosaur's own object");
}

// State 1 is unhurt, 2 and 3 are wounded and 4 is dead. A wounded dinosaur no longer strolls: at a
// distance of 50 an unhurt one walks at 3, a wounded one charges at 6.
void DinoAi::Think(float d) {
    if (BulletHit == 1) {
        if (d > 35.0f)
            Stroll(3.0f);
        else if (d > 10.0f && d < 35.0f)
            Charge();
        else if (d < 10.0f)
            Attack();
    } else if (BulletHit == 2 || BulletHit == 3) {
        if (d > 10.0f)
            Charge();
        else if (d < 10.0f)
            Attack();
    } else if (BulletHit >= 4) {
        Dead(20);
    }
}

void DinoAi::Charge() {
    // A wounded dinosaur in a scene without a player has no one to charge.
    if (!Player) return;
    // The destination is set again on each charging frame, so the path follows a moving player.
    agent->set_destination(Player->transform().position());
    CrossFade("run", 1.0f);
    agent->set_speed(6.0f);
}

// Needs a Player. Think calls it only for a distance under 10, and a missing player gives an
// infinite distance, so the reference is set here.
void DinoAi::Attack() {
    agent->set_destination(Player->transform().position());
    agent->set_speed(0.0f);
    CrossFade("shoot", 0.1f);
    Bite();
}

void DinoAi::Bite() {
    // Turning comes before the delay check, so the dinosaur keeps facing the player between bites.
    transform().look_at(Player->transform().position());
    // The counter also runs while the dinosaur strolls or charges, so after more than 2.11 seconds
    // without a bite the first one lands at once.
    if (!(fireCounter > fireDelay)) return;
    // The setting gates the sound alone; the damage below is dealt either way.
    if (runtime().prefs().get_string(keys::SoundOn) == keys::True) {
        if (auto* voice = object().get_component<engine::AudioSource>())
            voice->play_one_shot(Attacksound);
        else
            log().warning(describe() + ": no AudioSource on the dinosaur for its bite");
    }
    // The result is not clamped here. A bite at 12 hit points leaves 2, which is under
    // GameMaster's limit of 2.1 and brings up game over.
    if (auto* player = runtime().find_object_of_type<engine::FpsPlayer>())
        player->set_hit_points(player->hit_points() - bite_damage);
    fireCounter = 0.0f;
}
