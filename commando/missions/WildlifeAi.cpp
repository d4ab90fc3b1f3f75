/*
 * Holds what the hunted creatures share: the hit count, the waypoints, the distance to the player,
 * and death with its payment. Each update measures the distance and passes it to the subclass's
 * Think, which calls Stroll, RunToWaypoint or Dead. Both movements go through KeepWaypoint, which
 * draws a waypoint at random and keeps it for a number of frames. ApplyDamage only advances
 * BulletHit; the consequences follow at the next Think.
 */
#include "commando/missions/WildlifeAi.h"

#include <limits>
#include <string>

#include "core/ScoreManager.h"
#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/motion/RigidBody.h"
#include "engine/runtime/Runtime.h"
#include "engine/shooter/NpcDamage.h"

void WildlifeAi::bind(engine::Binder<WildlifeAi>& b) {
    b.purpose("A hunted creature of a mission that strolls between waypoints and pays coins when dead");
    b.field("Attacksound", &WildlifeAi::Attacksound, "the sound a creature that attacks plays as it does");
    b.field("Speed", &WildlifeAi::Speed, "not read by anything");
    b.field("attacktime", &WildlifeAi::attacktime, "not read by anything");
    b.field("BloodSpawn", &WildlifeAi::BloodSpawn, "not read by anything");
    b.field("Blood", &WildlifeAi::Blood, "not read by anything");
    b.method("ApplyDamage", &WildlifeAi::ApplyDamage, "one hit taken; hits past the dead state change nothing");
}

void WildlifeAi::start() {
    togle = true;
    fireDelay = 2.11f;
    Player = runtime().find_with_tag("Player");
    Player.set_label("Player");
    if (!Player) log().error(describe() + ": no object tagged \"Player\" in the scene; it strolls as if the player were far");
    // Each waypoint has its slot from the start, and one that is not found stays null there.
    // "Waypoint1" goes to slot 0.
    Targets.assign(waypoint_count, nullptr);
    std::string missing;
    for (int i = 1; i <= waypoint_count; ++i) {
        const std::string name = "Waypoint" + std::to_string(i);
        Targets[static_cast<std::size_t>(i - 1)] = runtime().find(name);
        if (!Targets[static_cast<std::size_t>(i - 1)]) missing += (missing.empty() ? "" : ", ") + name;
    }
    if (!missing.empty())
        log().warning(describe() + ": no " + missing +
                      " in the scene; while one of them is drawn the creature keeps its course");
    agent = object().get_component<engine::NavMeshAgent>();
    agent.set_label("agent");
    if (const auto* damage = object().get_component<engine::NpcDamage>(); damage != nullptr && damage->dies_at_zero())
        log().warning(describe() + ": its NpcDamage has dies_at_zero on, so the hits after its bar runs empty are lost");
}

void WildlifeAi::update() {
    // Advances on every frame, whatever the creature does; a subclass that attacks compares it
    // with fireDelay and resets it.
    fireCounter += static_cast<float>(runtime().time().delta_time());
    // Without a player the creature behaves as if the player were out of
    // sight: it strolls, and it can still be hunted down.
    const engine::SceneObject* player = Player.get();
    const float d = player != nullptr ? engine::distance(player->transform().position(), transform().position())
                                      : std::numeric_limits<float>::infinity();
    PlayerDistance = d;
    Think(d);
}

// The count stops at the dead state given to the constructor. For a deer that is 3, so hits move
// it from 1 to 2 to 3 and further ones leave it there.
void WildlifeAi::ApplyDamage() {
    if (BulletHit < dead_state_) ++BulletHit;
    log().info("Got hit");
}

void WildlifeAi::DrawWaypoint() {
    engine::Random& random = runtime().random();
    // Counted in frames, not seconds: at 60 frames a second, 200 to 400 come to roughly 3.3 to 6.7
    // seconds.
    timethink = random.range(200, 400);
    index = random.range(0, static_cast<std::int32_t>(Targets.size()));
    targetPosition = Targets.at(static_cast<std::size_t>(index));
}

// Returns true only with a waypoint present and distance measured this frame, which is why its
// callers may dereference targetPosition. On false they give no orders and the agent keeps its
// previous ones, as on the frame of a new draw.
bool WildlifeAi::KeepWaypoint() {
    if (timethink <= 0) {
        DrawWaypoint();
        return false;
    }
    // Counted down before the null test, so a missing waypoint is also replaced once its time is
    // up.
    --timethink;
    const engine::SceneObject* waypoint = targetPosition.get();
    if (waypoint == nullptr) return false;
    distance = engine::distance(waypoint->transform().position(), transform().position());
    return true;
}

void WildlifeAi::Stroll(float walkSpeed) {
    if (!KeepWaypoint()) return;
    // Within 2 of the waypoint the creature counts as arrived. It idles there, with its own
    // position as destination, until the next draw sends it on.
    if (distance < 2.0f) {
        CrossFade("idle", 0.5f);
        agent->set_speed(0.0f);
        agent->set_destination(transform().position());
    } else {
        CrossFade("walk", 0.5f);
        agent->set_speed(walkSpeed);
        agent->set_destination(targetPosition->transform().position());
    }
}

// Has no arrival case, so the run clip and speed stay the same however near the waypoint is.
void WildlifeAi::RunToWaypoint(float runSpeed) {
    if (!KeepWaypoint()) return;
    CrossFade("run", 0.5f);
    agent->set_speed(runSpeed);
    agent->set_destination(targetPosition->transform().position());
}

// Think calls this on every frame once the dead state is reached, until the object is gone.
// Stopping and the clip may repeat; the removal and the payment each have a flag that lets them
// happen once.
void WildlifeAi::Dead(std::int32_t coins) {
    agent->set_speed(0.0f);
    CrossFade("die", 0.1f);
    if (!removal_asked_) {
        removal_asked_ = true;
        // The 4.4 seconds leave the body in the scene while the "die" clip plays.
        runtime().destroy(object(), 4.4f);
        // Its hit points may have run out hits ago, or some may be left:
        // the hit state decides, and from now on it is no target for the
        // weapons and the autopilot.
        if (auto* damage = object().get_component<engine::NpcDamage>()) damage->finish();
    }
    // A kinematic body is no longer moved by forces or collisions, so the corpse stays where it
    // fell.
    if (auto* body = object().get_component<engine::RigidBody>()) body->set_is_kinematic(true);
    if (togle) {
        PayCoins(coins);
        togle = false;
    }
}

// Looks for the wallet on the object named "GameManager" first and returns once it is paid, so the
// coins are not credited a second time below.
void WildlifeAi::PayCoins(std::int32_t coins) {
    const engine::SceneObject* manager = runtime().find("GameManager");
    if (auto* wallet = manager != nullptr ? manager->get_component<ScoreManager>() : nullptr) {
        wallet->AddScore(coins);
        return;
    }
    // The coins are the player's all the same: the scene's wallet, or the
    // stored balance, takes them.
    log().warning(describe() + ": no object \"GameManager\" with a ScoreManager; " + std::to_string(coins) +
                  " coins go to the scene's wallet");
    ScoreManager::Credit(runtime(), coins);
}
