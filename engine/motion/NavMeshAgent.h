#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/navigation/NavAgentSettings.h"

namespace engine {

template <class T>
class Binder;
template <class T>
class Roster;
class NavigationScene;

// Walks its object over the scene's navigation mesh to a destination,
// steering round the other agents; it turns to face where it walks. The
// mesh is built from the scene's walkable static colliders (the rest of the
// static solid ones are obstacles) when the first agent needs it, once per
// scene file. An agent whose object carries a kinematic rigid body moves the
// body with it. Game code that moves the object puts the agent there.
//
// Agents move once a frame, after update and before late_update, by the
// frame's game time (not at all at time scale 0).
class NavMeshAgent : public Component {
    ENGINE_COMPONENT(NavMeshAgent, Component)
public:
    static void bind(Binder<NavMeshAgent>& b);

    float speed() const noexcept { return speed_; }
    void set_speed(float speed);
    float acceleration() const noexcept { return acceleration_; }
    float angular_speed() const noexcept { return angular_speed_; }
    float stopping_distance() const noexcept { return stopping_distance_; }
    float radius() const noexcept { return radius_; }
    float height() const noexcept { return height_; }

    // False when no point of the mesh is near it (or the agent is off the mesh).
    bool set_destination(const Vec3& destination);
    Vec3 destination() const;
    // Drops the destination; the agent slows to a halt.
    void reset_path();
    // Puts the agent (and its object) at the nearest point of the mesh.
    bool warp(const Vec3& position);

    Vec3 velocity() const;
    // Along the path; infinite without one.
    float remaining_distance() const;
    bool has_path() const;
    PathStatus path_status() const;
    bool is_on_nav_mesh() const;

    // For content and scripted input: walk to where that object is.
    void go_to(SceneObject* target);

    void on_enable() override;
    void on_disable() override;

private:
    friend class Roster<NavMeshAgent>;
    friend class NavigationScene;

    NavAgentSettings settings() const;
    void apply_settings();
    // Before the crowd moves: game code that moved the object moved the agent.
    void follow_transform(std::uint64_t since);
    // After: the object goes where the agent went.
    void move_object();

    float speed_ = NavAgentSettings{}.speed;
    float acceleration_ = NavAgentSettings{}.acceleration;
    float angular_speed_ = NavAgentSettings{}.angular_speed;
    float stopping_distance_ = NavAgentSettings{}.stopping_distance;
    float radius_ = NavAgentSettings{}.radius;
    float height_ = NavAgentSettings{}.height;
    NavigationScene* scene_ = nullptr;  // set while it is enabled
    NavAgentId id_;
    Vec3 placed_position_;  // what it last wrote to its transform
    Quat placed_rotation_ = Quat::identity();
    std::uint64_t synced_ = 0;
    std::size_t slot_ = 0;
};

}  // namespace engine
