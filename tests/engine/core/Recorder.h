#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/binding/Binder.h"
#include "engine/binding/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/runtime/Runtime.h"

namespace engine_test {

// What the test components did, in order. It is class state of the runtime,
// so every test starts with an empty log.
struct HookLog {
    std::vector<std::string> lines;
};

inline std::vector<std::string>& hook_log(engine::Runtime& runtime) { return runtime.class_state<HookLog>().lines; }
inline void note(engine::Runtime& runtime, std::string line) { hook_log(runtime).push_back(std::move(line)); }

// Writes "<name>.<hook>" to the hook log for every hook it receives, and
// "<name>.ping" / "<name>.say <words>" for its bound methods.
class Recorder : public engine::Component {
    ENGINE_COMPONENT(Recorder, engine::Component)
public:
    static void bind(engine::Binder<Recorder>& b) {
        b.field("name", &Recorder::name);
        b.method("Ping", &Recorder::Ping);
        b.method("Say", &Recorder::Say);
    }

    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void fixed_update() override { note("fixed"); }
    void update() override { note("update"); }
    void late_update() override { note("late"); }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }

    void Ping() { note("ping"); }
    void Say(const std::string& words) { note("say " + words); }

    std::string name;

protected:
    void note(std::string_view what) { engine_test::note(runtime(), name + "." + std::string(what)); }
};

// Recorders whose classes declare an execution order; they inherit the
// Recorder's fields and methods.
class Early : public Recorder {
    ENGINE_COMPONENT(Early, Recorder)
public:
    static void bind(engine::Binder<Early>& b) { b.execution_order(-10); }
};

class Late : public Recorder {
    ENGINE_COMPONENT(Late, Recorder)
public:
    static void bind(engine::Binder<Late>& b) { b.execution_order(10); }
};

// Notes where it stands when it wakes.
class PoseNote : public engine::Component {
    ENGINE_COMPONENT(PoseNote, engine::Component)
public:
    void awake() override {
        const engine::Vec3 p = transform().position();
        note(runtime(),
             "pose " + engine::show_number(p.x) + "," + engine::show_number(p.y) + "," + engine::show_number(p.z));
    }
};

// Only the lines that are not per-frame hooks: the lifecycle of the objects.
inline std::vector<std::string> lifecycle(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        const bool per_frame = line.ends_with(".fixed") || line.ends_with(".update") || line.ends_with(".late");
        if (!per_frame) kept.push_back(line);
    }
    return kept;
}

}  // namespace engine_test
