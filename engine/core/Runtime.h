#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/audio/AudioState.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/core/InvokeTimers.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScriptedInput.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/Application.h"
#include "engine/platform/DeviceClock.h"
#include "engine/prefs/Prefs.h"
#include "engine/trace/Trace.h"

namespace engine {

class ContentLibrary;
struct Template;

struct RuntimeOptions {
    std::filesystem::path prefs_file;  // empty: the store lives in memory only
    std::uint32_t seed = 1;
    std::optional<std::uint64_t> clock_start;  // device clock ticks; default: the machine's local time
    int target_frame_rate = -1;
    bool strict = false;  // every warning is an error, and the first error ends run()
};

// Why run() stopped.
enum class RunEnd { seconds, frames, quit, error };

std::string_view to_string(RunEnd end) noexcept;

// Everything that lives longer than a scene, and the frame loop. There are no
// other globals: components reach all of this as runtime().
class Runtime {
public:
    Runtime(const ClassRegistry& classes, const ContentLibrary& content, RuntimeOptions options = {});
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

    Trace& trace() noexcept { return trace_; }
    const Log& log() const noexcept { return log_; }
    Time& time() noexcept { return time_; }
    const Time& time() const noexcept { return time_; }
    Prefs& prefs() noexcept { return prefs_; }
    Random& random() noexcept { return random_; }
    DeviceClock& clock() noexcept { return clock_; }
    std::uint64_t now_ticks() const noexcept { return clock_.now_ticks(time_.unscaled_time()); }
    Application& app() noexcept { return app_; }
    AudioState& audio() noexcept { return audio_; }
    AdNetworks& ads() noexcept { return ads_; }
    World& world() noexcept { return world_; }
    const World& world() const noexcept { return world_; }
    SceneManager& scenes() noexcept { return scenes_; }
    RoutineScheduler& routines() noexcept { return routines_; }
    InvokeTimers& invokes() noexcept { return invokes_; }
    ScriptedInput& input() noexcept { return input_; }
    const ClassRegistry& classes() const noexcept { return classes_; }
    const ContentLibrary& content() const noexcept { return content_; }

    // Hands work to the main thread from any thread; it runs at the start of
    // the next frame.
    void post(std::function<void()> task) { posted_.post(std::move(task)); }

    // A new copy of `source` at the given pose, awake at once; it starts at
    // the beginning of the next frame.
    SceneObject& instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    void destroy(SceneObject& object, float delay = 0.0f) { world_.destroy(object, delay); }
    void keep_across_loads(SceneObject& object) { world_.keep_across_loads(object); }

    SceneObject* find(std::string_view name) const { return world_.find(name); }
    SceneObject* find_with_tag(std::string_view tag) const { return world_.find_with_tag(tag); }
    template <class T>
    T* find_object_of_type() const {
        return world_.find_object_of_type<T>();
    }

    // State that a class shares among its instances ("static" in the game's
    // terms): it survives scene loads and is fresh in every runtime.
    template <class S>
    S& class_state() {
        auto& slot = class_state_[std::type_index(typeid(S))];
        if (!slot) slot = std::make_shared<S>();
        return *static_cast<S*>(slot.get());
    }

private:
    const ClassRegistry& classes_;
    const ContentLibrary& content_;
    Trace trace_;
    Log log_{trace_};
    Time time_{trace_};
    Prefs prefs_;
    Random random_;
    DeviceClock clock_;
    Application app_{trace_, log_};
    AudioState audio_{trace_};
    MainThreadQueue posted_;
    // Before the world: components hold ads it serves, and its delivery
    // threads are joined only once no component is left to call.
    AdNetworks ads_{trace_, log_, time_, posted_};
    std::unordered_map<std::type_index, std::shared_ptr<void>> class_state_;
    // The world is destroyed last, after the routines and timers that point
    // into its components.
    World world_{*this};
    RoutineScheduler routines_{time_};
    InvokeTimers invokes_{time_, world_};
    SceneManager scenes_{*this};
    ScriptedInput input_{*this};
};

template <class T>
T& SceneObject::add_component() {
    return static_cast<T&>(add_component(runtime().classes().info<T>()));
}

}  // namespace engine
