#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace engine {

class FpsPlayer;
class SceneObject;

// Plays the player in headless runs. Each frame it picks the nearest living
// target (an active object tagged "Enemy" or "Flesh" whose NpcDamage is not
// dead, even at 0 hit points) that the camera sees; turns to it at the player's autopilot
// turn speed; fires while the centre ray is on it; reloads an empty magazine
// (or any magazine not full while nothing is in sight); and walks towards it
// over the navigation mesh while it is farther than the engage distance.
// With nothing in sight it walks to the nearest living target, wherever it
// is.
//
// It plays as a person would, not perfectly: a target that comes into sight
// while none was is answered only after the player's autopilot reaction
// time (until then the autopilot goes on as before), and every round is aimed off the target
// by up to the player's autopilot aim error, in degrees to either side and
// up or down, drawn from the run's seeded random numbers. It fires once the
// view has come round to where it means to aim, so a round aimed off may
// miss. Everything it decides follows from the scene and the seed, so a run
// replays.
class PlayerAutopilot {
public:
    void steer(FpsPlayer& player);

private:
    static constexpr int max_corners = 16;

    // Sets the player walking towards `goal` along the mesh, planning the
    // path again every half second or when the goal moves away.
    void walk_towards(FpsPlayer& player, const Vec3& goal);
    // Whether targets have been in sight for the reaction time; the wait
    // starts when one comes into sight after none was.
    bool reacted(FpsPlayer& player);
    void draw_aim_error(FpsPlayer& player);

    std::array<Vec3, max_corners> corners_{};
    int corner_count_ = 0;
    int next_corner_ = 0;
    Vec3 planned_goal_;
    double replan_at_ = -1.0;
    double sighted_at_ = -1.0;  // game time; below 0 while nothing is in sight
    float error_yaw_ = 0.0f;    // degrees
    float error_pitch_ = 0.0f;  // degrees
};

}  // namespace engine
