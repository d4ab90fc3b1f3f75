#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/navigation/NavAgentSettings.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

struct NavigationSettings {
    int max_agents = 512;
    float max_agent_radius = 2.0f;
};

// Agents walking a navigation mesh and steering round each other (Detour's
// crowd). Meshes are cached by a key (what they are built from), so loading
// the same scene again reuses its mesh. Deterministic: the same calls and time steps
// give the same positions bit for bit.
//
// Ids are generation-checked: passing a removed one throws std::out_of_range.
class NavigationWorld {
public:
    explicit NavigationWorld(NavigationSettings settings = {});
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;
    ~NavigationWorld();

    // Makes the mesh cached under key the one agents walk on; false when
    // there is none yet, so the caller gathers the geometry and builds it.
    bool use_mesh(std::string_view key);
    // Builds, caches under key and uses.
    void build_mesh(std::string key, const NavMeshGeometry& geometry, const NavMeshSettings& settings = {});
    // Caches a mesh made elsewhere (read from a store) under key and uses it.
    void add_mesh(std::string key, std::shared_ptr<const NavMesh> mesh);
    // The mesh in use, or nullptr.
    const NavMesh* mesh() const noexcept;
    // How many builds have run (the cache's hits are not builds).
    int builds() const noexcept;

    // Agents keep their place (and are put on a new mesh when it changes);
    // one added with no mesh in use waits off the mesh. Throws
    // std::length_error past max_agents.
    NavAgentId add_agent(const NavAgentSettings& settings, const Vec3& position,
                         const Quat& rotation = Quat::identity());
    void remove_agent(NavAgentId agent);
    const NavAgentSettings& agent_settings(NavAgentId agent) const;
    void set_agent_settings(NavAgentId agent, const NavAgentSettings& settings);
    // False (and path invalid) when no point of the mesh is near it.
    bool set_destination(NavAgentId agent, const Vec3& destination);
    Vec3 destination(NavAgentId agent) const;
    // Drops the destination; the agent slows to a halt.
    void reset_path(NavAgentId agent);
    // Puts the agent at the nearest point of the mesh, at rest, keeping its destination.
    bool warp(NavAgentId agent, const Vec3& position);
    const NavAgentState& agent_state(NavAgentId agent) const;
    // Along the path; infinite without a path or while it is planned.
    float remaining_distance(NavAgentId agent) const;

    // Moves every agent by dt seconds (nothing at dt <= 0).
    void update(float dt);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
