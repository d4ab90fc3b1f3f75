#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/assets/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/motion/NavMeshAgent.h"

namespace engine {
template <class T>
class Binder;
}  // namespace engine

// The family of hunted creatures of a mission (DinoAi, DeerAi): the same
// fields, start-up and building blocks. A creature strolls between the
// scene's Waypoint1 to Waypoint20 while the player is far, and each kind
// decides its near behaviour from the player's distance and its hit state
// (`BulletHit`: 1 unhurt, one more per hit up to the kind's dead state).
// It pays its coins to the wallet on "GameManager" once, in its first dead
// frame, and its object goes 4.4 s later. Its hit state, not its health
// bar, says when it is dead: its NpcDamage (with dies_at_zero off) is
// finished in that first dead frame.
class WildlifeAi : public engine::Component {
    ENGINE_COMPONENT(WildlifeAi, engine::Component)
public:
    static void bind(engine::Binder<WildlifeAi>& b);

    static constexpr int waypoint_count = 20;

    engine::Ref<engine::NavMeshAgent> agent;
    const engine::AudioClip* Attacksound = nullptr;
    std::vector<engine::Ref<engine::SceneObject>> Targets;
    float Speed = 1.0f;
    engine::Ref<engine::SceneObject> targetPosition;
    engine::Ref<engine::SceneObject> Player;
    float PlayerDistance = 0.0f;
    std::int32_t timethink = 0;
    bool run = false;
    std::int32_t index = 0;
    float distance = 0.0f;
    float attacktime = 15.0f;
    std::int32_t BulletHit = 1;
    engine::Ref<engine::SceneObject> BloodSpawn;
    engine::Ref<engine::SceneObject> Blood;
    float fireCounter = 0.0f;
    float fireDelay = 2.11f;
    bool togle = true;

    // One call per hit taken; hits past the dead state change nothing.
    void ApplyDamage();

    void start() override;
    void update() override;

protected:
    // `dead_state` is the hit state in which the creature is dead.
    explicit WildlifeAi(std::int32_t dead_state) : dead_state_(dead_state) {}

    // This frame's behaviour, from the player's distance `d`.
    virtual void Think(float d) = 0;
    // Where the creature's clips play.
    virtual engine::Animation& Clips() = 0;

    void DrawWaypoint();
    void Stroll(float walkSpeed);
    void RunToWaypoint(float runSpeed);
    void Dead(std::int32_t coins);
    void CrossFade(std::string_view clip, float seconds) { Clips().cross_fade(clip, seconds); }

private:
    // Counts the frame against the current waypoint; false when a new one was
    // drawn instead, or the one drawn is not in the scene.
    bool KeepWaypoint();
    void PayCoins(std::int32_t coins);

    std::int32_t dead_state_;
    bool removal_asked_ = false;
};
