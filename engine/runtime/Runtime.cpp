/*
 * Builds the services of one running game, owns them in a single Parts object and drives them
 * frame by frame. Content and options come in through the constructor, boot loads the preferences
 * and requests a scene, and run repeats step_frame until a limit, a quit or a failure ends it.
 * Most other methods just hand out a service or forward to the world. The order of the members of
 * Parts and the order of the calls in step_frame both matter, so move either with care.
 */
#include "engine/runtime/Runtime.h"

#include <unordered_map>
#include <vector>

#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prototype.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/Application.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TouchInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/AudioState.h"
#include "engine/runtime/FrameStepper.h"
#include "engine/runtime/MaterialColors.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/ScriptedInput.h"
#include "engine/trace/Trace.h"

namespace engine {

// In the order they are made, and so the reverse of the order they go.
struct Runtime::Parts {
    // The world, scene manager and scripted input receive the runtime while its parts_ is still
    // being made. Their constructors may keep the reference but must not call the runtime's
    // accessors.
    Parts(Runtime& runtime, const ContentLibrary& content, const RuntimeOptions& options)
        : classes(content.classes()),
          content(content),
          prefs(options.prefs_file, trace, log),
          random(options.seed),
          screen(options.screen),
          materials(content.assets(), trace),
          world(runtime, classes, time, trace, log),
          scenes(runtime),
          input(runtime) {
        if (options.clock_start) clock.set_start(*options.clock_start);
        time.set_target_frame_rate(options.target_frame_rate);
        log.set_strict(options.strict);
        // Written directly and not through set_autopilot, so the starting value is not traced.
        autopilot = options.autopilot;
        navmesh_folder = options.navmesh_folder.string();
    }

    const ClassRegistry& classes;
    const ContentLibrary& content;
    Trace trace;
    Log log{trace};
    Time time{trace};
    Prefs prefs;
    Random random;
    DeviceClock clock;
    Application app{trace, log};
    AudioState audio{trace};
    TouchInput touch{trace};
    Screen screen;
    MaterialColors materials;
    MainThreadQueue posted;
    bool autopilot = false;
    std::string navmesh_folder;
    // Before the world: components hold ads it serves, whose pictures it
    // owns.
    AdNetworks ads{trace, log, time, posted};
    std::vector<FrameStepper*> steppers;  // owned below or in the class state
    // This map, the physics and the navigation are declared before the world, so they are
    // destroyed after it and outlive its components.
    std::unordered_map<const void*, Owned<void>> class_state;
    Owned<PhysicsScene> physics;
    Owned<NavigationScene> navigation;
    World world;
    SceneManager scenes;
    ScriptedInput input;
};

Runtime::Runtime(const ContentLibrary& content) : Runtime(content, RuntimeOptions{}) {}

namespace {

struct StartingState {
    const void* key;
    Owned<void> (*make)();
};

// Filled before main, read by every runtime as it starts.
std::vector<StartingState>& states_made_at_start() {
    // A static inside the function is made on first call, so statics of other source files can add
    // to it before main, whatever order they are initialised in.
    static std::vector<StartingState> states;
    return states;
}

}  // namespace

void Runtime::make_at_start(const void* key, Owned<void> (*make)()) { states_made_at_start().push_back({key, make}); }

Runtime::Runtime(const ContentLibrary& content, const RuntimeOptions& options)
    : parts_(make_owned<Parts>(*this, content, options)) {
    // Runs once parts_ is set, because class_state stores into it. A key listed twice is harmless:
    // the second lookup finds the slot filled.
    for (const StartingState& state : states_made_at_start()) class_state(state.key, state.make);
}

Runtime::~Runtime() = default;

Trace& Runtime::trace() noexcept { return parts_->trace; }
const Log& Runtime::log() const noexcept { return parts_->log; }
Time& Runtime::time() noexcept { return parts_->time; }
const Time& Runtime::time() const noexcept { return parts_->time; }
Prefs& Runtime::prefs() noexcept { return parts_->prefs; }
Random& Runtime::random() noexcept { return parts_->random; }
DeviceClock& Runtime::clock() noexcept { return parts_->clock; }
std::uint64_t Runtime::now_ticks() const noexcept { return parts_->clock.now_ticks(parts_->time.unscaled_ticks()); }
Application& Runtime::app() noexcept { return parts_->app; }
AudioState& Runtime::audio() noexcept { return parts_->audio; }
AdNetworks& Runtime::ads() noexcept { return parts_->ads; }
World& Runtime::world() noexcept { return parts_->world; }
const World& Runtime::world() const noexcept { return parts_->world; }
SceneManager& Runtime::scenes() noexcept { return parts_->scenes; }
RoutineScheduler& Runtime::routines() noexcept { return parts_->world.routines(); }
InvokeTimers& Runtime::invokes() noexcept { return parts_->world.invokes(); }
ScriptedInput& Runtime::input() noexcept { return parts_->input; }
TouchInput& Runtime::touch_input() noexcept { return parts_->touch; }
const Screen& Runtime::screen() const noexcept { return parts_->screen; }
MaterialColors& Runtime::materials() noexcept { return parts_->materials; }
const ClassRegistry& Runtime::classes() const noexcept { return parts_->classes; }
const ContentLibrary& Runtime::content() const noexcept { return parts_->content; }
PhysicsScene* Runtime::physics() noexcept { return parts_->physics.get(); }
NavigationScene* Runtime::navigation() noexcept { return parts_->navigation.get(); }

// Needs a non-empty service, since the result is dereferenced at once. A service set earlier is
// replaced.
PhysicsScene& Runtime::set_physics(Owned<PhysicsScene> physics) {
    parts_->physics = std::move(physics);
    return *parts_->physics;
}

NavigationScene& Runtime::set_navigation(Owned<NavigationScene> navigation) {
    parts_->navigation = std::move(navigation);
    return *parts_->navigation;
}

bool Runtime::autopilot() const noexcept { return parts_->autopilot; }

const std::string& Runtime::navmesh_folder() const noexcept { return parts_->navmesh_folder; }

void Runtime::set_autopilot(bool on) {
    if (on == parts_->autopilot) return;
    parts_->autopilot = on;
    parts_->trace.emit("autopilot", {{"value", on}});
}

void Runtime::post(Callable<void()> task) { parts_->posted.post(std::move(task)); }

void Runtime::add_stepper(FrameStepper& stepper) { parts_->steppers.push_back(&stepper); }

void Runtime::boot(const std::optional<std::string>& scene) {
    parts_->prefs.hold();
    parts_->prefs.load();
    // The scene is only requested here; step_frame makes the switch when it is due.
    if (scene)
        parts_->scenes.load_async(*scene);
    else
        parts_->scenes.load_async(0);
}

void Runtime::step_frame() {
    Parts& p = *parts_;
    // By index: a stepper may be made, and added, by what another one calls.
    auto step = [&p](void (FrameStepper::*hook)()) {
        // The size is read again on each turn, so a stepper added during this pass is still called
        // in it, and growth of the vector cannot invalidate the loop.
        for (std::size_t i = 0; i < p.steppers.size(); ++i) (p.steppers[i]->*hook)();
    };
    p.time.begin_frame();
    // Follows begin_frame so that events from here on carry the new frame's count and time.
    p.trace.set_clock(p.time.frame_count(), p.time.time());
    p.posted.run_posted(p.log);
    p.scenes.switch_if_due();
    // After the scene switch and before any callback below, so objects waiting to start do so
    // ahead of their first update.
    p.world.start_pending();
    // Each fixed step: fixed_update, then one physics step and its contact callbacks.
    while (p.time.take_fixed_step()) {
        // Runs zero or more times a frame, as often as take_fixed_step grants a step.
        p.world.run(Callback::fixed_update);
        step(&FrameStepper::fixed_step);
    }
    p.input.run_due();
    p.world.run(Callback::update);
    p.world.routines().resume_due();
    p.world.invokes().fire_due();
    // Navigation moves its agents here: destinations set by this frame's
    // updates, routines and timers count at once, and late_update (cameras)
    // sees where the agents went.
    step(&FrameStepper::frame_step);
    p.world.run(Callback::late_update);
    // Comes after late_update, so objects due for destruction still take part in the whole frame,
    // and end_frame hooks run once they are gone.
    p.world.destroy_due(p.time.time());
    step(&FrameStepper::end_frame);
}

// The checks come before each frame and in order of precedence, so a failure wins over a quit or a
// limit reached together with it. Frames count from this call, but seconds is compared with the
// runtime's own unscaled clock: after a run to 10, a run to 5 steps nothing. The 1e-9 absorbs
// rounding, so with seconds at 1 a frame computed as 1.0000000000000002 still runs.
RunEnd Runtime::run(std::optional<double> seconds, std::optional<std::int64_t> frames) {
    const Time& time = parts_->time;
    for (std::int64_t done = 0;; ++done) {
        if (failure()) return RunEnd::error;
        if (parts_->app.quit_requested()) return RunEnd::quit;
        if (frames && done >= *frames) return RunEnd::frames;
        // A run of no time runs no frame, as a run of no frames does.
        if (seconds && (*seconds <= 0 || time.next_unscaled_time() > *seconds + 1e-9)) return RunEnd::seconds;
        step_frame();
    }
}

// A failed scene load counts even without strict rules; logged errors count only with them.
std::optional<std::string> Runtime::failure() const {
    if (parts_->scenes.load_failure()) return parts_->scenes.load_failure();
    if (parts_->log.strict()) return parts_->log.first_error();
    return std::nullopt;
}

// The prototype must hold at least one object, as its first one gives the base name. The name is
// chosen before the copy enters the world, so the copy cannot be taken for one already there. Name
// and pose are set before wake, so awake code already sees them.
SceneObject& Runtime::instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                                  SceneObject* parent) {
    World& world = parts_->world;
    const std::string& name = world.copy_name(source.prototype->objects().front().name, parent);
    SceneObject& copy = source.prototype->instantiate_copy(world, parent);
    if (copy.name() != name) world.set_name(copy, name);
    copy.transform().set_position(position);
    copy.transform().set_rotation(rotation);
    world.wake(copy);
    return copy;
}

void Runtime::destroy(SceneObject& object, float delay) { parts_->world.destroy(object, delay); }
void Runtime::keep_across_loads(SceneObject& object) { parts_->world.keep_across_loads(object); }
SceneObject* Runtime::find(std::string_view name) const { return parts_->world.find(name); }
SceneObject* Runtime::find_with_tag(std::string_view tag) const { return parts_->world.find_with_tag(tag); }

Component* Runtime::find_component_of_type(std::type_index type) const {
    // A type missing from the registry gives null without searching the world.
    const ComponentClass* found = parts_->classes.find(type);
    return found == nullptr ? nullptr : parts_->world.find_component_of_class(*found);
}

void* Runtime::class_state(const void* key, Owned<void> (*make)()) {
    // Indexing adds an empty slot for a new key, which make then fills; later calls return the
    // same object. References into an unordered_map survive rehashing, so make may itself create
    // other class states without spoiling this slot.
    auto& slot = parts_->class_state[key];
    if (!slot) slot = make();
    return slot.get();
}

}  // namespace engine
