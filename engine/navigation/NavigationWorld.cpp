/*
 * Steers agents over one navigation mesh with Detour's crowd and mirrors the outcome into a state
 * kept for each agent. Agents live in a slot table that outlasts the crowd: a change of mesh makes
 * a new crowd, places the live agents in it in creation order and asks for their destinations
 * again. Each update steps the whole crowd first, then reads every placed agent back, sets its
 * path status, brakes it for its stopping distance and turns it. Until a mesh is in use there is
 * no crowd, and agents just keep their settings, position and destination.
 */
#include "engine/navigation/NavigationWorld.h"

#include <DetourCrowd.h>

#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "engine/math/MathUtil.h"
#include "engine/navigation/DetourMesh.h"

namespace engine {

namespace {

// Corners looked at when measuring a path; a longer one adds the straight
// line from the last of them to the destination.
constexpr int measured_corners = 64;
// An agent this close to its stopping distance has arrived.
constexpr float arrival_tolerance = 0.02f;

// A crowd from dtAllocCrowd has to go back through dtFreeCrowd, since Detour uses its own
// allocator.
struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const noexcept { dtFreeCrowd(crowd); }
};

Vec3 as_vec3(const float* v) noexcept { return {v[0], v[1], v[2]}; }

// Fields not set here stay zero, the query filter type among them, which is why the searches below
// ask the crowd for filter 0.
dtCrowdAgentParams crowd_params(const NavAgentSettings& s) {
    dtCrowdAgentParams p{};
    p.radius = s.radius;
    p.height = s.height;
    p.maxAcceleration = s.acceleration;
    p.maxSpeed = s.speed;
    // Both ranges grow with the agent: a radius of 0.5 looks for neighbours and walls within 6
    // units and for shortcuts within 15.
    p.collisionQueryRange = s.radius * 12.0f;
    p.pathOptimizationRange = s.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    return p;
}

void validate(const NavAgentSettings& s, const NavigationSettings& world) {
    // Written as !(x > 0) rather than x <= 0 so that a NaN, which fails every such comparison, is
    // refused too.
    if (!(s.radius > 0.0f) || !(s.height > 0.0f)) {
        throw std::invalid_argument("navigation agent radius and height must be positive");
    }
    // Detour sizes the crowd's proximity grid and its polygon search box from the largest radius
    // given at init, so no agent may exceed it.
    if (s.radius > world.max_agent_radius) {
        throw std::invalid_argument("navigation agent radius " + std::to_string(s.radius) + " is over the world's " +
                                    std::to_string(world.max_agent_radius));
    }
    if (!(s.speed >= 0.0f) || !(s.acceleration >= 0.0f) || !(s.angular_speed >= 0.0f) ||
        !(s.stopping_distance >= 0.0f)) {
        throw std::invalid_argument(
            "navigation agent speed, acceleration, angular_speed and stopping_distance must not be negative");
    }
}

}  // namespace

struct NavigationWorld::Impl {
    // The slot an agent sits in is what its id names and stays the same for its life; crowd_index
    // is Detour's own number and is given anew by each placing.
    struct Agent {
        NavAgentSettings settings;
        NavAgentState state;
        // Raised each time the slot is given out, so an id kept from a removed agent stops
        // matching.
        std::uint32_t generation = 0;
        bool live = false;
        // -1 while the agent is in no crowd.
        int crowd_index = -1;
        bool has_destination = false;
        // Set when the agent has come within its stopping distance and its target was dropped; a
        // new request clears it.
        bool arrived = false;
        float top_speed = 0.0f;  // what the crowd was last told
        Vec3 destination;
        float yaw = 0.0f;
    };

    // The live flag refuses a slot that is free, the generation one that was given out again: once
    // slot 3 is reused, 3#1 throws and 3#2 is found.
    Agent& agent(NavAgentId id) {
        if (id.index < agents.size()) {
            Agent& a = agents[id.index];
            if (a.live && a.generation == id.generation) return a;
        }
        throw std::out_of_range("navigation agent " + std::to_string(id.index) + "#" + std::to_string(id.generation) +
                                " is not in the navigation world");
    }

    // A crowd is bound to the mesh it was initialised with, so another mesh needs another crowd,
    // and the old crowd indices lose their meaning.
    void use(std::shared_ptr<const NavMesh> next) {
        // Without this, choosing the mesh already in use would rebuild the crowd and bring every
        // agent to rest.
        if (next == current) return;
        for (const auto slot : order) agents[slot].crowd_index = -1;
        current = std::move(next);
        crowd.reset(dtAllocCrowd());
        if (!crowd || !crowd->init(settings.max_agents, settings.max_agent_radius, detour_mesh(*current))) {
            throw std::runtime_error("navigation crowd could not be set up");
        }
        // A fresh crowd hands out indices in the order agents are added, so following creation
        // order keeps runs repeatable.
        for (const auto slot : order) place(agents[slot]);
    }

    // Adds the agent to the crowd at its stored position and takes back the point Detour put it
    // at. With no crowd it stays off the mesh until use() places it.
    void place(Agent& a) {
        a.state.on_mesh = false;
        a.state.velocity = {};
        if (!crowd) return;
        const dtCrowdAgentParams params = crowd_params(a.settings);
        // Detour reads three floats from this address, so Vec3 must hold x, y and z side by side.
        a.crowd_index = crowd->addAgent(&a.state.position.x, &params);
        a.top_speed = a.settings.speed;
        if (a.crowd_index < 0) {
            throw std::length_error("navigation world holds at most " + std::to_string(settings.max_agents) +
                                    " agents");
        }
        const dtCrowdAgent& placed = *crowd->getAgent(a.crowd_index);
        // Detour also accepts an agent with no polygon near it, in the invalid state, so a valid
        // index does not yet mean it stands on the mesh.
        a.state.on_mesh = placed.state != DT_CROWDAGENT_STATE_INVALID;
        a.state.position = as_vec3(placed.npos);
        // The crowd's new agent has no target, so a remembered destination must be asked for
        // again.
        if (a.has_destination) request(a);
    }

    void unplace(Agent& a) {
        if (crowd && a.crowd_index >= 0) crowd->removeAgent(a.crowd_index);
        a.crowd_index = -1;
    }

    // Snaps the stored destination to the nearest polygon in the crowd's search box and asks for a
    // path there. The planning happens in later updates, so success means pending, and read_back
    // reports how it ended.
    bool request(Agent& a) {
        a.arrived = false;
        // Set first so that each early return leaves the path invalid.
        a.state.path = PathStatus::invalid;
        if (!crowd || a.crowd_index < 0) return false;
        dtPolyRef target = 0;
        Vec3 nearest;
        crowd->getNavMeshQuery()->findNearestPoly(&a.destination.x, crowd->getQueryHalfExtents(), crowd->getFilter(0),
                                                  &target, &nearest.x);
        if (target == 0 || !crowd->requestMoveTarget(a.crowd_index, target, &nearest.x)) return false;
        // Braking for an earlier target may have left a lower cap.
        set_top_speed(a, a.settings.speed);
        a.state.path = PathStatus::pending;
        return true;
    }

    // Detour slows an agent down only right at its target; one that stops
    // short brakes along v = sqrt(2 a d) so it halts at the stopping distance
    // instead of sliding past it.
    void brake_before_stopping_distance(Agent& a, const dtCrowdAgent& ag) {
        // Measured along the corners, not straight: 3 units to a right-angled corner and 4 beyond
        // it count as 7, not 5.
        float distance = 0.0f;
        Vec3 from = a.state.position;
        for (int i = 0; i < ag.ncorners; ++i) {
            distance += engine::distance(from, as_vec3(&ag.cornerVerts[3 * i]));
            from = as_vec3(&ag.cornerVerts[3 * i]);
        }
        // Detour keeps just the next few corners here. Unless the last one is the path's end, the
        // sum falls short of the real distance and would brake the agent too early.
        const bool end_in_sight = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
        if (!end_in_sight) return;
        const float left = distance - a.settings.stopping_distance;
        // Also catches an agent already inside its stopping distance, so the root below is not
        // taken of a negative number.
        if (left <= arrival_tolerance) {
            crowd->resetMoveTarget(a.crowd_index);
            a.arrived = true;
            set_top_speed(a, a.settings.speed);
            return;
        }
        // With acceleration 8 and 1 unit left the cap is sqrt(16) = 4, which slows an agent of
        // speed 5; with 4 units left it is 8 and the agent keeps its 5.
        set_top_speed(a, std::min(a.settings.speed, std::sqrt(2.0f * a.settings.acceleration * left)));
    }

    // Skips the crowd when it already has this number. That works as long as top_speed is updated
    // wherever parameters are sent, as place and set_agent_settings do.
    void set_top_speed(Agent& a, float speed) {
        if (a.top_speed == speed) return;
        a.top_speed = speed;
        dtCrowdAgentParams params = crowd_params(a.settings);
        params.maxSpeed = speed;
        crowd->updateAgentParameters(a.crowd_index, &params);
    }

    void read_back(Agent& a, float dt) {
        const dtCrowdAgent& ag = *crowd->getAgent(a.crowd_index);
        a.state.position = as_vec3(ag.npos);
        a.state.velocity = as_vec3(ag.vel);
        a.state.on_mesh = ag.state != DT_CROWDAGENT_STATE_INVALID;
        // Arriving dropped the target, so Detour would now report none; the status from before is
        // kept instead.
        if (!a.arrived) {
            switch (ag.targetState) {
                case DT_CROWDAGENT_TARGET_NONE:
                    a.state.path = PathStatus::none;
                    break;
                case DT_CROWDAGENT_TARGET_FAILED:
                    a.state.path = PathStatus::invalid;
                    break;
                case DT_CROWDAGENT_TARGET_VALID:
                    // Partial means that the path found does not reach the requested point.
                    a.state.path = ag.partial ? PathStatus::partial : PathStatus::complete;
                    break;
                // The remaining states are those of a request still queued or being planned.
                default:
                    a.state.path = PathStatus::pending;
                    break;
            }
        }
        // The step has already moved the agent, so a cap set here takes effect in the next one.
        if (!a.arrived && a.settings.stopping_distance > 0.0f && ag.targetState == DT_CROWDAGENT_TARGET_VALID) {
            brake_before_stopping_distance(a, ag);
        }
        // Face where it walks, turning at its angular speed.
        const float vx = a.state.velocity.x;
        const float vz = a.state.velocity.z;
        // Slower than 0.01 units a second across the ground, the agent keeps its facing rather
        // than follow a direction that means little.
        if (vx * vx + vz * vz > 1e-4f) {
            // Measured from +z towards +x: a velocity along +z gives 0 degrees, one along +x gives
            // 90.
            const float heading = std::atan2(vx, vz) * rad_to_deg;
            // The most it may turn in this step: 120 degrees a second over 0.1 seconds allows 12
            // either way.
            const float turn = a.settings.angular_speed * dt;
            a.yaw = repeat(a.yaw + clamp(delta_angle(a.yaw, heading), -turn, turn), 360.0f);
            a.state.rotation = Quat::angle_axis(a.yaw, Vec3::up());
        }
    }

    NavigationSettings settings;
    // The transparent comparison lets use_mesh look up a string_view without making a string of
    // it.
    std::map<std::string, std::shared_ptr<const NavMesh>, std::less<>> cache;
    // Keeps the mesh alive under the crowd, which points into it, even if its cache entry is
    // replaced.
    std::shared_ptr<const NavMesh> current;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    int builds = 0;
    std::vector<Agent> agents;
    std::vector<std::uint32_t> free;
    std::vector<std::uint32_t> order;  // live agents in creation order
    // Scratch for remaining_distance, which writes here although it is const.
    std::array<float, 3 * measured_corners> corners{};
    std::array<unsigned char, measured_corners> corner_flags{};
    std::array<dtPolyRef, measured_corners> corner_polygons{};
};

NavigationWorld::NavigationWorld(NavigationSettings settings) : impl_(std::make_unique<Impl>()) {
    if (settings.max_agents <= 0 || !(settings.max_agent_radius > 0.0f)) {
        throw std::invalid_argument("navigation max_agents and max_agent_radius must be positive");
    }
    impl_->settings = settings;
}

NavigationWorld::~NavigationWorld() = default;

// A miss leaves the mesh in use as it was.
bool NavigationWorld::use_mesh(std::string_view key) {
    const auto cached = impl_->cache.find(key);
    if (cached == impl_->cache.end()) return false;
    impl_->use(cached->second);
    return true;
}

void NavigationWorld::build_mesh(std::string key, const NavMeshGeometry& geometry, const NavMeshSettings& settings) {
    // Built before anything is changed, so a build that throws leaves the count, the cache and the
    // mesh in use alone.
    auto mesh = NavMesh::build(geometry, settings);
    ++impl_->builds;
    impl_->cache[std::move(key)] = mesh;
    impl_->use(std::move(mesh));
}

void NavigationWorld::add_mesh(std::string key, std::shared_ptr<const NavMesh> mesh) {
    impl_->cache[std::move(key)] = mesh;
    impl_->use(std::move(mesh));
}

const NavMesh* NavigationWorld::mesh() const noexcept { return impl_->current.get(); }

int NavigationWorld::builds() const noexcept { return impl_->builds; }

NavAgentId NavigationWorld::add_agent(const NavAgentSettings& settings, const Vec3& position, const Quat& rotation) {
    Impl& w = *impl_;
    validate(settings, w.settings);
    // Checked before a slot is taken, so a full world throws with nothing changed.
    if (static_cast<int>(w.order.size()) >= w.settings.max_agents) {
        throw std::length_error("navigation world holds at most " + std::to_string(w.settings.max_agents) + " agents");
    }
    std::uint32_t slot;
    if (w.free.empty()) {
        slot = static_cast<std::uint32_t>(w.agents.size());
        // This may move the table, so references from agent_state or agent_settings must not be
        // held across an add.
        w.agents.emplace_back();
    } else {
        slot = w.free.back();
        w.free.pop_back();
    }
    Impl::Agent& a = w.agents[slot];
    // Read before the slot is wiped, since the count has to go on: a new slot gives 1, its next
    // use 2.
    const std::uint32_t generation = a.generation + 1;
    a = Impl::Agent{};
    a.generation = generation;
    a.live = true;
    a.settings = settings;
    a.state.position = position;
    a.state.rotation = rotation;
    // Turning starts from this yaw; the first turn replaces the rotation by one about the up axis
    // alone, dropping pitch and roll.
    a.yaw = rotation.euler().y;
    w.order.push_back(slot);
    w.place(a);
    return {slot, generation};
}

void NavigationWorld::remove_agent(NavAgentId id) {
    Impl& w = *impl_;
    Impl::Agent& a = w.agent(id);
    w.unplace(a);
    a.live = false;
    // Closes the gap without reordering, as the others must stay in creation order.
    std::erase(w.order, id.index);
    w.free.push_back(id.index);
}

const NavAgentSettings& NavigationWorld::agent_settings(NavAgentId id) const { return impl_->agent(id).settings; }

void NavigationWorld::set_agent_settings(NavAgentId id, const NavAgentSettings& settings) {
    Impl& w = *impl_;
    Impl::Agent& a = w.agent(id);
    // Refused settings throw before the agent is touched.
    validate(settings, w.settings);
    a.settings = settings;
    if (w.crowd && a.crowd_index >= 0) {
        const dtCrowdAgentParams params = crowd_params(settings);
        w.crowd->updateAgentParameters(a.crowd_index, &params);
        // The crowd was just given full speed; an agent that is braking gets its lower cap back
        // after the next step.
        a.top_speed = settings.speed;
    }
}

bool NavigationWorld::set_destination(NavAgentId id, const Vec3& destination) {
    Impl::Agent& a = impl_->agent(id);
    // Remembered even when the request fails, so a later warp or change of mesh tries it again.
    a.has_destination = true;
    a.destination = destination;
    return impl_->request(a);
}

Vec3 NavigationWorld::destination(NavAgentId id) const { return impl_->agent(id).destination; }

void NavigationWorld::reset_path(NavAgentId id) {
    Impl& w = *impl_;
    Impl::Agent& a = w.agent(id);
    // Otherwise the next placing would ask for the old path again.
    a.has_destination = false;
    a.arrived = false;
    a.state.path = PathStatus::none;
    if (w.crowd && a.crowd_index >= 0) w.crowd->resetMoveTarget(a.crowd_index);
}

// Taking the agent out and adding it again lets Detour find its polygon afresh, with no velocity
// or corridor left from the old place.
bool NavigationWorld::warp(NavAgentId id, const Vec3& position) {
    Impl& w = *impl_;
    Impl::Agent& a = w.agent(id);
    w.unplace(a);
    a.state.position = position;
    w.place(a);
    return a.state.on_mesh;
}

const NavAgentState& NavigationWorld::agent_state(NavAgentId id) const { return impl_->agent(id).state; }

float NavigationWorld::remaining_distance(NavAgentId id) const {
    Impl& w = *impl_;
    const Impl::Agent& a = w.agent(id);
    if (!a.state.has_path()) return std::numeric_limits<float>::infinity();
    if (a.arrived) return distance(a.state.position, a.destination);
    dtCrowdAgent& ag = *w.crowd->getEditableAgent(a.crowd_index);
    // Asks the corridor for up to measured_corners corners, as those kept for steering may stop
    // well short of the end.
    const int count = ag.corridor.findCorners(w.corners.data(), w.corner_flags.data(), w.corner_polygons.data(),
                                              measured_corners, w.current->data().query.get(), w.crowd->getFilter(0));
    float total = 0.0f;
    Vec3 from = a.state.position;
    for (int i = 0; i < count; ++i) {
        total += distance(from, as_vec3(&w.corners[static_cast<std::size_t>(3 * i)]));
        from = as_vec3(&w.corners[static_cast<std::size_t>(3 * i)]);
    }
    // With no corners, from is still the agent's position and the sum becomes the straight line to
    // the target; testing count first also keeps the index from going below zero.
    if (count == 0 || !(w.corner_flags[static_cast<std::size_t>(count - 1)] & DT_STRAIGHTPATH_END)) {
        total += distance(from, as_vec3(ag.corridor.getTarget()));
    }
    return total;
}

void NavigationWorld::update(float dt) {
    Impl& w = *impl_;
    // The negated test turns away a NaN step as well.
    if (!w.crowd || !(dt > 0.0f)) return;
    w.crowd->update(dt, nullptr);
    for (const auto slot : w.order) {
        Impl::Agent& a = w.agents[slot];
        if (a.crowd_index >= 0) w.read_back(a, dt);
    }
}

}  // namespace engine
