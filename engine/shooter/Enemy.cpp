/*
 * Runs a foe from frame to frame: it looks for the player, hits it when close, shoots when it has
 * a loaded weapon and a clear line, and otherwise walks after it. awake fetches the components
 * that the later steps rely on, and update picks one behaviour a frame, with death tested before
 * any of them. Walking to the player and walking to cover share chasing_ and chased_to_, which
 * record the path last given to the agent; halt drops that path before the enemy stands to fight.
 * Dying credits the kill, lets the parts fall if so configured and removes the object.
 */
#include "engine/shooter/Enemy.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quat.h"
#include "engine/motion/NavMeshAgent.h"
#include "engine/motion/NavigationScene.h"
#include "engine/motion/Physics.h"
#include "engine/motion/RigidBody.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/shooter/FpsPlayer.h"
#include "engine/shooter/NpcDamage.h"
#include "engine/shooter/Weapon.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

constexpr std::string_view untagged = "Untagged";
// The player has to move this far before the chase is planned again.
constexpr float replan_distance = 0.5f;
// Metres a second at which a ragdoll's parts set off.
constexpr float collapse_speed = 1.5f;
// Where cover is looked for: eight headings at half and at the whole search distance.
constexpr int cover_headings = 8;
// Shares of cover_search_: with 10 metres the points lie 5 and 10 metres away.
constexpr std::array<float, 2> cover_rings = {0.5f, 1.0f};

// Climbs from the object hit to its parents, so a hit on a child of the target, such as a limb
// with its own collider, counts as the target. A null `hit` gives false.
bool part_of(const SceneObject* hit, const SceneObject& target) {
    for (; hit != nullptr; hit = hit->parent())
        if (hit == &target) return true;
    return false;
}

// `direction` turned by up to `spread` degrees to either side and up or down.
Vec3 strayed(const Vec3& direction, float spread, Random& random) {
    // Without spread no random number is drawn, so such a shot leaves the sequence for everything
    // else as it was.
    if (spread <= 0.0f) return direction;
    // The heading is measured from +z towards +x: {1, 0, 0} is 90 degrees, and a spread of 2 turns
    // it to between 88 and 92. The elevation strays on its own, so both can be at their limit at
    // once.
    const float heading = std::atan2(direction.x, direction.z) * rad_to_deg + random.range(-spread, spread);
    const float elevation =
        std::atan2(direction.y, std::hypot(direction.x, direction.z)) * rad_to_deg + random.range(-spread, spread);
    const float h = heading * deg_to_rad;
    const float e = elevation * deg_to_rad;
    // Back from angles to a vector, of length 1 whatever length `direction` had.
    return {std::cos(e) * std::sin(h), std::sin(e), std::cos(e) * std::cos(h)};
}

}  // namespace

// No range is given with the numbers. awake reports an attack_rate that is not above 0, and a
// part_mass for a ragdoll death; reload takes a cover_search of 0 or less as no search.
void Enemy::bind(Binder<Enemy>& b) {
    b.purpose("A foe that walks to the player, attacks or shoots within range, takes cover to reload and dies once");
    b.field("attack_range", &Enemy::attack_range_, "metres from the player within which it attacks");
    b.field("attack_rate", &Enemy::attack_rate_, "attacks a second");
    b.field("attack_damage", &Enemy::attack_damage_, "hit points an attack takes from the player");
    b.field("weapon", &Enemy::weapon_, "the Weapon it shoots with; none: hand to hand only");
    b.field("spread", &Enemy::spread_, "degrees a round strays at most, each way");
    b.field("eye_height", &Enemy::eye_height_, "metres above its feet that it sees and shoots from");
    b.field("takes_cover", &Enemy::takes_cover_,
            "whether it hides from the player while reloading, else holds its position");
    b.field("cover_search", &Enemy::cover_search_, "metres around it that it looks for cover in");
    b.field("death", &Enemy::death_, "plain (the object goes) or ragdoll (its parts fall apart)");
    b.field("parts", &Enemy::parts_, "the objects that fall apart in a ragdoll death");
    b.field("part_mass", &Enemy::part_mass_, "kilograms of each fallen part");
    b.field("corpse_time", &Enemy::corpse_time_, "seconds the fallen parts stay");
    b.field("kill_counter", &Enemy::kill_counter_, "the stored count raised by 1 at each kill");
    b.field("on_killed", &Enemy::on_killed_, "the calls run once when it dies");
}

// A missing component is logged but does not stop the enemy: without an agent it still attacks and
// shoots from where it stands, and without NpcDamage update never sees it die.
void Enemy::awake() {
    agent_ = object().get_component<NavMeshAgent>();
    damage_ = object().get_component<NpcDamage>();
    if (!damage_) log().error(describe() + ": no NpcDamage on its object, so it cannot be hurt");
    if (!agent_) log().error(describe() + ": no NavMeshAgent on its object, so it cannot walk");
    if (attack_rate_ <= 0.0f)
        log().error(describe() + ": attack_rate " + std::to_string(attack_rate_) +
                    " is not above 0, so it never attacks");
    if (death_ == DeathPath::ragdoll && part_mass_ <= 0.0f) {
        log().error(describe() + ": part_mass " + std::to_string(part_mass_) + " is not above 0");
        // Only fall_apart uses the mass, so it is replaced by the default for a ragdoll death
        // alone. attack_rate_ keeps its value, and attack tests it again before dividing by it.
        part_mass_ = BodySettings{}.mass;
    }
}

// The order sets the priorities: death, then a blow within attack_range_, then the weapon, then
// walking. An enemy killed since its last update therefore gets no further attack.
void Enemy::update() {
    if (dead_) return;
    if (damage_ && damage_->dead()) {
        die();
        return;
    }
    // Searched for as long as the reference is empty, so a player that appears later is found as
    // well.
    if (!player_) player_ = runtime().find_object_of_type<FpsPlayer>();
    FpsPlayer* player = player_.get();
    if (player == nullptr) return;
    if (distance(transform().position(), player->transform().position()) <= attack_range_) {
        attack(*player);
        return;
    }
    // A weapon put away (its object inactive) leaves the enemy its hands.
    Weapon* weapon = weapon_.get();
    if (weapon != nullptr && !weapon->is_active_and_enabled()) weapon = nullptr;
    if (weapon == nullptr) {
        chase(*player);
    } else if (weapon->reloading() || weapon->rounds_in_magazine() == 0) {
        // Called each frame while the reload lasts; after the first call it returns at once, which
        // leaves the walk to cover undisturbed.
        reload(*weapon, *player);
    } else {
        if (sees(eye(), *player, weapon->range()))
            shoot(*weapon, *player);
        else
            chase(*player);
    }
}

Vec3 Enemy::eye() const { return transform().position() + Vec3{0.0f, eye_height_, 0.0f}; }

// True if the player is within `reach` and the ray from `from` hits it or one of its children. The
// ray runs one metre past the player's position, so that it does not end short of the collider.
// reload passes infinity to ask about sight alone.
bool Enemy::sees(const Vec3& from, const FpsPlayer& player, float reach) const {
    const Vec3 to_player = player.transform().position() - from;
    const float length = to_player.length();
    if (length > reach) return false;
    Runtime& game = runtime();
    const std::optional<RaycastHit> hit = Physics::raycast(game, Ray(from, to_player), length + 1.0f,
                                                           Physics::default_raycast_layers(game), QueryTriggers::ignore);
    return hit && part_of(&hit->transform->object(), player.object());
}

void Enemy::halt() {
    // Does nothing unless a path was set, so the agent's path is reset once and not in every frame
    // spent fighting.
    if (!chasing_) return;
    chasing_ = false;
    if (NavMeshAgent* agent = agent_.get()) agent->reset_path();
}

void Enemy::shoot(Weapon& weapon, const FpsPlayer& player) {
    halt();
    const Vec3 from = eye();
    const Vec3 to_player = player.transform().position() - from;
    // Only the heading is turned, so the body stays upright; the shot itself also follows the
    // difference in height. The turn comes before the ready test, so the enemy keeps facing the
    // player between shots.
    transform().set_rotation(Quat::angle_axis(std::atan2(to_player.x, to_player.z) * rad_to_deg, Vec3::up()));
    if (!weapon.ready()) return;
    weapon.fire_along(Ray(from, strayed(to_player.normalized(), spread_, runtime().random())), Shooter::enemy);
}

// The reload starts once; the cover is chosen then, from the nearest of the
// candidate points that the level hides from the player.
void Enemy::reload(Weapon& weapon, const FpsPlayer& player) {
    if (weapon.reloading()) return;
    weapon.reload();
    // Drops the path to the player first: if no cover is found, the enemy holds its position.
    halt();
    NavMeshAgent* agent = agent_.get();
    if (!takes_cover_ || cover_search_ <= 0.0f || agent == nullptr) return;
    NavigationScene& navigation = NavigationScene::of(runtime());
    navigation.use_scene_mesh();
    const NavMesh* mesh = navigation.world().mesh();
    if (mesh == nullptr) return;
    const Vec3 here = transform().position();
    const Vec3 lift{0.0f, eye_height_, 0.0f};
    std::optional<Vec3> cover;
    float cover_distance = std::numeric_limits<float>::infinity();
    for (const float ring : cover_rings) {
        for (int heading = 0; heading < cover_headings; ++heading) {
            const Vec3 offset =
                Quat::angle_axis(360.0f * static_cast<float>(heading) / cover_headings, Vec3::up()) *
                Vec3{0.0f, 0.0f, ring * cover_search_};
            // The point is moved onto the navigation mesh, so it may end up nearer than the ring
            // it came from; its real distance is what gets compared.
            const std::optional<Vec3> spot = mesh->nearest_point(here + offset);
            if (!spot) continue;
            const float away = distance(here, *spot);
            // The distance is tested first, which spares the ray for points that could not win. At
            // equal distance the earlier point stays.
            if (away >= cover_distance || sees(*spot + lift, player, std::numeric_limits<float>::infinity())) continue;
            cover = spot;
            cover_distance = away;
        }
    }
    if (cover && agent->set_destination(*cover)) {
        // Marked as a chase so that halt can cancel the walk. Once the reload is over, chase
        // compares the player's position with the cover and plans anew if they are half a metre or
        // more apart.
        chasing_ = true;
        chased_to_ = *cover;
    }
}

void Enemy::chase(const FpsPlayer& player) {
    NavMeshAgent* agent = agent_.get();
    if (agent == nullptr) return;
    const Vec3 goal = player.transform().position();
    // Keeps the current path while the player is within half a metre of the point it was planned
    // to, instead of planning in every frame.
    if (chasing_ && distance(goal, chased_to_) < replan_distance) return;
    // If the agent refuses the goal this stays false, and the next frame tries again.
    chasing_ = agent->set_destination(goal);
    chased_to_ = goal;
}

void Enemy::attack(FpsPlayer& player) {
    halt();
    const double now = runtime().time().time();
    // The rate is tested first, as it is the divisor below. The tolerance lets a blow through that
    // rounding puts just short of its time.
    if (attack_rate_ <= 0.0f || now + Time::due_tolerance < next_attack_) return;
    // Counted from this blow, not from when it was due: at a rate of 2 the next one comes 0.5
    // seconds from now at the earliest.
    next_attack_ = now + 1.0 / attack_rate_;
    player.take_damage(attack_damage_);
}

void Enemy::die() {
    // Set before on_killed_ runs its calls, so nothing they set off can start a second death
    // through update.
    dead_ = true;
    if (const Trace& trace = runtime().trace(); trace.listening()) {
        const std::string& path = object().path();
        trace.emit("died", {{"path", path}, {"death", enum_names(DeathPath{})[static_cast<std::size_t>(death_)]}});
    }
    credit_kill();
    // The parts leave the object before it is deactivated and destroyed, so that they can outlast
    // it.
    if (death_ == DeathPath::ragdoll) fall_apart();
    object().set_tag(std::string(untagged));
    object().set_active(false);
    runtime().destroy(object());
}

// An empty kill_counter_ stores no count, but the calls still run. The first kill stores 1, and a
// count at the 32-bit maximum stays there instead of overflowing.
void Enemy::credit_kill() const {
    if (!kill_counter_.empty()) {
        Prefs& prefs = runtime().prefs();
        const std::int32_t kills = prefs.get_int(kill_counter_, 0);
        prefs.set_int(kill_counter_, kills < std::numeric_limits<std::int32_t>::max() ? kills + 1 : kills);
    }
    on_killed_.invoke(object().world());
}

void Enemy::fall_apart() {
    const Vec3 middle = transform().position();
    const Vec3 backwards = -transform().forward();
    for (const Ref<SceneObject>& each : parts_) {
        SceneObject* part = each.get();
        // An entry that refers to no object is skipped; the others still fall.
        if (part == nullptr) continue;
        part->set_parent(nullptr, true);
        if (part->tag() != untagged) part->set_tag(std::string(untagged));
        RigidBody& body = part->add_component<RigidBody>();
        body.set_mass(part_mass_);
        // Parts stacked as the body stood would stay standing: each is sent
        // off outwards, those on the body's axis backwards, so it collapses.
        const Vec3 offset = part->transform().position() - middle;
        const Vec3 outwards{offset.x, 0.0f, offset.z};
        // The limit is a squared length, so it stands for 0.1 metres off the axis. An offset of
        // {0.3, 1, 0.4} loses its height, becomes {0.6, 0, 0.8} and sets off at {0.9, 0, 1.2}; one
        // of {0.05, 1.5, 0} is too close to the axis and goes backwards.
        body.set_velocity((outwards.sqr_length() > 0.01f ? outwards.normalized() : backwards) * collapse_speed);
        runtime().destroy(*part, corpse_time_);
    }
}

}  // namespace engine
