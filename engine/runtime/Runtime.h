#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "engine/core/Callable.h"
#include "engine/core/EnumNames.h"
#include "engine/memory/Owned.h"

namespace engine {

class AdNetworks;
class Application;
class AudioState;
class ClassRegistry;
class Component;
class ContentLibrary;
class DeviceClock;
class FrameStepper;
class InvokeTimers;
class Log;
class MaterialColors;
class NavigationScene;
class PhysicsScene;
class Prefs;
struct Quat;
class Random;
class RoutineScheduler;
class SceneManager;
class SceneObject;
class ScriptedInput;
class Time;
class TouchInput;
class Trace;
class World;
struct RuntimeOptions;
struct Screen;
struct Template;
struct Vec3;

// Why run() stopped.
// `interrupted`: the program was asked to stop (Ctrl-C), between two frames.
enum class RunEnd { seconds, frames, quit, error, interrupted };
constexpr std::array<std::string_view, 5> enum_names(RunEnd) {
    return {"seconds", "frames", "quit", "error", "interrupted"};
}

// The composition root: everything that lives longer than a scene, the
// services behind their interfaces, and the frame loop. There are no other
// globals: components reach all of this as runtime(). Each service is
// declared here only; a source includes the header of the service it uses.
class Runtime {
public:
    explicit Runtime(const ContentLibrary& content);
    Runtime(const ContentLibrary& content, const RuntimeOptions& options);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // Reads the stored preferences and requests the first scene (build index
    // 0, or `scene`). Attach trace writers before, to see what it does.
    void boot(const std::optional<std::string>& scene = std::nullopt);

    // One frame, in the order that every part of the game relies on.
    void step_frame();
    // Frames until `seconds` of unscaled time have passed (the frame at
    // exactly that time included), `frames` frames have run, the game quits,
    // or failure() says why the run cannot go on, whichever comes first.
    RunEnd run(std::optional<double> seconds, std::optional<std::int64_t> frames = std::nullopt);
    // A scene that failed to load or, under strict rules, the first error.
    std::optional<std::string> failure() const;

    Trace& trace() noexcept;
    const Log& log() const noexcept;
    Time& time() noexcept;
    const Time& time() const noexcept;
    Prefs& prefs() noexcept;
    Random& random() noexcept;
    DeviceClock& clock() noexcept;
    // The device's local time now, in its ticks.
    std::uint64_t now_ticks() const noexcept;
    Application& app() noexcept;
    AudioState& audio() noexcept;
    AdNetworks& ads() noexcept;
    World& world() noexcept;
    const World& world() const noexcept;
    SceneManager& scenes() noexcept;
    RoutineScheduler& routines() noexcept;
    InvokeTimers& invokes() noexcept;
    ScriptedInput& input() noexcept;
    TouchInput& touch_input() noexcept;
    const Screen& screen() const noexcept;
    MaterialColors& materials() noexcept;
    const ClassRegistry& classes() const noexcept;
    // The physics and the navigation of the scenes: null until a component
    // first needs one (PhysicsScene::of, NavigationScene::of), so a game
    // without bodies or agents pays nothing for them. The maker hands the
    // service over here, with the way to destroy it since its class sits
    // above the runtime, and adds it as a stepper.
    PhysicsScene* physics() noexcept;
    NavigationScene* navigation() noexcept;
    PhysicsScene& set_physics(Owned<PhysicsScene> physics);
    NavigationScene& set_navigation(Owned<NavigationScene> navigation);
    const ContentLibrary& content() const noexcept;

    // Whether the player's character or vehicle plays itself, for headless
    // runs; the components that play read it every frame. A change is traced
    // as {"event":"autopilot","value":…}.
    bool autopilot() const noexcept;
    void set_autopilot(bool on);
    // Where built navigation meshes are kept for later runs (RuntimeOptions).
    const std::string& navmesh_folder() const noexcept;

    // Hands work to the main thread from any thread; it runs at the start of
    // the next frame.
    void post(Callable<void()> task);

    // Has the frame step `stepper` from now on, after those added before it.
    // It is borrowed and must live as long as the runtime (class state does).
    void add_stepper(FrameStepper& stepper);

    // A new copy of `source` at the given pose, awake at once; it starts at
    // the beginning of the next frame. Its name tells it from the other
    // copies (World::copy_name).
    SceneObject& instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    void destroy(SceneObject& object, float delay = 0.0f);
    void keep_across_loads(SceneObject& object);

    SceneObject* find(std::string_view name) const;
    SceneObject* find_with_tag(std::string_view tag) const;
    template <class T>
    T* find_object_of_type() const {
        return static_cast<T*>(find_component_of_type(typeid(T)));
    }

    // State that a class shares among its instances ("static" in the game's
    // terms): it survives scene loads and is fresh in every runtime.
    template <class S>
    S& class_state() {
        return *static_cast<S*>(class_state(&class_state_key<S>, &make_class_state<S>));
    }
    // Has every runtime make the state `S` as it starts instead of at its
    // first use, which may come in a steady frame. Called before main, by
    // the initialisation of a static of the class that uses it.
    template <class S>
    static bool make_class_state_at_start() {
        make_at_start(&class_state_key<S>, &make_class_state<S>);
        return true;
    }

private:
    struct Parts;

    template <class S>
    static Owned<void> make_class_state() {
        return Owned<void>(new S(), [](void* state) noexcept { delete static_cast<S*>(state); });
    }
    static void make_at_start(const void* key, Owned<void> (*make)());

    // One per class of state, whose address names it. Not its typeid: under
    // clang two types of unnamed namespaces in different files (each file's
    // own "Slot") have equal typeids, and would share one state.
    template <class S>
    static inline char class_state_key = 0;

    Component* find_component_of_type(std::type_index type) const;
    void* class_state(const void* key, Owned<void> (*make)());

    Owned<Parts> parts_;
};

}  // namespace engine
