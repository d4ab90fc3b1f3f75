/*
 * Runs a weapon's magazine, rate of fire and reload on game time, and settles whom a round hurts.
 * A shot goes through ready, spends a round, sets the next due time, casts the ray and then deals
 * damage up the struck object's ancestors. A reload only sets a due time, and a later update fills
 * the magazine. The other methods rely on awake having brought the content's numbers within
 * bounds.
 */
#include "engine/shooter/Weapon.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/motion/Physics.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/shooter/FpsPlayer.h"
#include "engine/shooter/NpcDamage.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

// The part of the game that a round hurts: the hit object's, or its nearest
// ancestor's, so a round in a soldier's arm hurts the soldier.
template <class Health>
Health* nearest_health(SceneObject* object) {
    // The object's own component wins over an ancestor's; a null object, from a round that hit
    // nothing, gives nullptr.
    for (; object != nullptr; object = object->parent())
        if (Health* health = object->get_component<Health>()) return health;
    return nullptr;
}

}  // namespace

void Weapon::bind(Binder<Weapon>& b) {
    b.purpose("One weapon of the player or of an enemy: fires rounds along the aim and reloads");
    b.field("owned", &Weapon::owned_, "whether the player may take it in hand");
    b.field("rounds_in_magazine", &Weapon::rounds_in_magazine_, "rounds left in the magazine");
    b.field("magazine_capacity", &Weapon::magazine_capacity_, "rounds a full magazine holds").required();
    b.field("damage", &Weapon::damage_, "hit points a round takes");
    b.field("fire_rate", &Weapon::fire_rate_, "rounds a second at most");
    b.field("range", &Weapon::range_, "metres a round reaches");
    b.field("reload_time", &Weapon::reload_time_, "seconds of game time to refill the magazine");
    b.method("set_owned", &Weapon::set_owned, "lets the player take it in hand, or not");
    // fire_along is not bound, so a bound call always shoots as the player.
    b.method("fire", &Weapon::fire, "sends a round along the aim when ready; else the trigger only clicks");
    b.method("reload", &Weapon::reload, "starts refilling the magazine unless full or already reloading");
}

void Weapon::awake() {
    // Mended before the round count, since std::clamp needs an upper bound of at least 0. A
    // capacity of -5 with 3 rounds logs both errors and ends as 0 and 0.
    if (magazine_capacity_ < 0) {
        log().error(describe() + ": magazine_capacity " + std::to_string(magazine_capacity_) + " is negative");
        magazine_capacity_ = 0;
    }
    if (rounds_in_magazine_ < 0 || rounds_in_magazine_ > magazine_capacity_) {
        log().error(describe() + ": rounds_in_magazine " + std::to_string(rounds_in_magazine_) + " is outside 0.." +
                    std::to_string(magazine_capacity_));
        rounds_in_magazine_ = std::clamp(rounds_in_magazine_, 0, magazine_capacity_);
    }
    const auto at_least_zero = [this](const char* field, float& value) {
        // NaN fails this comparison as well, so it is also reported and set to 0.
        if (value >= 0.0f) return;
        log().error(describe() + ": " + field + " " + std::to_string(value) + " is below 0");
        value = 0.0f;
    };
    at_least_zero("damage", damage_);
    at_least_zero("fire_rate", fire_rate_);
    at_least_zero("range", range_);
    at_least_zero("reload_time", reload_time_);
}

// Rounds are added only when a reload ends, so one broken off gains nothing and must start over.
void Weapon::on_disable() { reloading_ = false; }

void Weapon::set_owned(bool owned) {
    if (owned == owned_) return;
    owned_ = owned;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("owned", {{"path", path}, {"value", owned_}});
}

bool Weapon::ready() const noexcept {
    // The fire_rate_ test also keeps fire_along from dividing by zero: a rate of 0 never fires.
    return is_active_and_enabled() && !reloading_ && rounds_in_magazine_ > 0 && fire_rate_ > 0.0f &&
           runtime().time().time() + Time::due_tolerance >= next_shot_;
}

Ray Weapon::aim() const {
    if (const Camera* camera = Camera::main(runtime())) return camera->viewport_point_to_ray({0.5f, 0.5f});
    return Ray(transform().position(), transform().forward());
}

// The same cast as a shot makes, whether or not the weapon is ready.
std::optional<RaycastHit> Weapon::aimed_at() const { return first_hit(aim()); }

// Rounds fly through trigger zones, which are no matter.
std::optional<RaycastHit> Weapon::first_hit(const Ray& ray) const {
    Runtime& game = runtime();
    return Physics::raycast(game, ray, range_, Physics::default_raycast_layers(game), QueryTriggers::ignore);
}

void Weapon::fire() { fire_along(aim(), Shooter::player); }

void Weapon::fire_along(const Ray& ray, Shooter shooter) {
    if (!ready()) return;
    --rounds_in_magazine_;
    // Counted from this shot's own frame, so late frames save up no extra rounds: at 8 rounds a
    // second, a shot at 2.0 makes the next due at 2.125.
    next_shot_ = runtime().time().time() + 1.0 / fire_rate_;
    const std::optional<RaycastHit> hit = first_hit(ray);
    SceneObject* struck = hit ? &hit->transform->object() : nullptr;
    // Recorded before the damage, so the shot precedes in the trace whatever take_damage may
    // record.
    record_shot(hit ? &*hit : nullptr);
    // The shooter is checked inside this branch, not in its condition: an enemy's round that
    // strikes an NpcDamage must end here, without going on to look for a player.
    if (NpcDamage* target = nearest_health<NpcDamage>(struck)) {
        if (shooter == Shooter::player) target->take_damage(damage_);
    } else if (FpsPlayer* player = nearest_health<FpsPlayer>(struck)) {
        player->take_damage(damage_);
    }
}

void Weapon::record_shot(const RaycastHit* hit) const {
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& weapon = object().path();
    const std::string_view struck = hit ? std::string_view(hit->transform->object().path()) : "none";
    trace.emit("shot", {{"weapon", weapon}, {"hit", struck}});
}

void Weapon::reload() {
    if (reloading_ || rounds_in_magazine_ == magazine_capacity_) return;
    // With no reload time the magazine fills at once, and reloading never reads true.
    if (reload_time_ <= 0.0f) {
        rounds_in_magazine_ = magazine_capacity_;
        return;
    }
    reloading_ = true;
    reloaded_at_ = runtime().time().time() + reload_time_;
}

// A due time rather than a routine: reloading over and over in a long fight
// allocates nothing.
void Weapon::update() {
    if (!reloading_ || runtime().time().time() + Time::due_tolerance < reloaded_at_) return;
    rounds_in_magazine_ = magazine_capacity_;
    reloading_ = false;
}

}  // namespace engine
