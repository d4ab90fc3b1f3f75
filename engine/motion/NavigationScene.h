#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/motion/Roster.h"
#include "engine/navigation/NavMeshStore.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/runtime/FrameStepper.h"

namespace engine {

class NavMeshAgent;
class Runtime;

// The runtime's navigation world and the agents in it, made by the first
// agent, so a game without agents builds no mesh and steps no crowd. Once a
// frame, after update and before late_update: agents whose objects game code
// moved are put there, the crowd moves by the frame's game time, and each
// agent moves its object.
//
// The mesh agents walk is the current scene's: built from its static
// colliders when an agent first needs it, and cached by what it is made of
// (the colliders and the agent settings), so a reload or a return to the
// scene reuses it; the runtime's navmesh folder keeps it for later runs.
class NavigationScene final : public FrameStepper {
public:
    static NavigationScene& of(Runtime& runtime);
    // Null while nothing has needed navigation.
    static NavigationScene* find(Runtime& runtime);

    explicit NavigationScene(Runtime& runtime);
    NavigationScene(const NavigationScene&) = delete;
    NavigationScene& operator=(const NavigationScene&) = delete;
    ~NavigationScene() override;

    NavigationWorld& world() noexcept { return world_; }
    const NavigationWorld& world() const noexcept { return world_; }
    std::size_t agent_count() const noexcept { return agents_.size(); }

    // Makes the current scene's mesh the one in use, building it the first time.
    void use_scene_mesh();

    void add(NavMeshAgent& agent);
    void remove(NavMeshAgent& agent);

    void frame_step() override;

private:
    Runtime& runtime_;
    NavigationWorld world_;
    NavMeshStore store_;
    Roster<NavMeshAgent> agents_;
    int mesh_scene_ = -1;  // build index of the scene whose mesh is in use
    std::uint64_t synced_at_ = 0;
};

}  // namespace engine
